#pragma once
#include <cstdint>

namespace KvoGraphicVexum {

// Bytes of the "Workbook" stream that the record stream keeps in memory. A record is presented
// only when its header and data fit in the window together, so data longer than
// kBiffWindowSize - 4 bytes can never be presented (BIFF8 records are at most 8224 bytes).
inline constexpr uint32_t kBiffWindowSize = 20480;

// Columns of a BIFF8 sheet: a row's cell store makes room for at most this many cells ahead of
// them, whatever columns its ROW record claims.
inline constexpr uint32_t kBiffColumnCount = 256;

// Data bytes a record joined with its CONTINUE records may hold: a CONTINUE that would take the
// joined data past it is not joined (it is presented as the next record). The shared-string
// table, read record by record, ends before such a CONTINUE too.
inline constexpr uint32_t kBiffJoinedRecordLimit = 16u << 20;

// Font height in twips that cell display text assumes when an XF or its font is missing or the
// font's height is 0 (the width in characters divides by it).
inline constexpr int32_t kDefaultFontTwips = 200;

}  // namespace KvoGraphicVexum
