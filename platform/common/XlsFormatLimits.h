#pragma once
// Named limits and calendar bounds of the cell number-format engine.
#include <cstdint>

namespace KvoCommon::XlsFormatLimits {

// A format has at most four sections (positive, negative, zero, text); the rest of a longer code
// is ignored.
inline constexpr int kMaxSections = 4;
// Significant decimal digits a spreadsheet keeps of a number; digits beyond are shown as zeros.
inline constexpr int kSignificantDigits = 15;
// General shows at most this many characters (the minus sign not counted), fewer when the cell
// is narrower.
inline constexpr int kGeneralMaxChars = 11;
// A value that cannot be shown fills the cell with '#'; a cell is at most 255 characters wide.
inline constexpr int kMaxCellChars = 255;
// Numerator and denominator placeholders beyond this many digits are ignored, and a written
// denominator is capped at this many digits, so that fraction arithmetic stays in 64 bits.
inline constexpr int kMaxFractionDigits = 9;
// Fractional-second digits beyond this many are shown as written zeros.
inline constexpr int kMaxSecondDigits = 3;
// Last serial numbers that are still a date (31 December 9999) in the 1900 and 1904 systems.
inline constexpr int64_t kMaxSerial1900 = 2958465;
inline constexpr int64_t kMaxSerial1904 = 2957003;

}  // namespace KvoCommon::XlsFormatLimits
