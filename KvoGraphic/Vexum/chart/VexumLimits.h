#pragma once
#include <cstddef>
#include <cstdint>

namespace Vexum {

// BEGIN/END nesting depth of a chart's record tree that is built into nodes. Real charts nest
// about eight levels; the records of a subtree below this depth are read past and dropped, so
// that data cannot drive the recursive build without bound.
inline constexpr uint32_t kMaxRecordDepth = 64;

// Series data. The cached values after a chart are laid out by the largest row and column that
// their cell records name, and a worksheet range by the rows and columns its reference spans, so
// both are capped by the sizes a chart can plot: series per chart, points per series, and data
// cells of a whole chart: the cached entries, and the cells that all series of the chart read
// from ranges and take from the cached values together (fillers of missing cells included).
// Cells beyond them are not read. A data element and its XML cost well under 1 KB, so a chart's
// data stays within some 64 MB and a few MB of XML.
inline constexpr int32_t kMaxSeriesDataSeries = 255;
inline constexpr int32_t kMaxSeriesDataPoints = 32000;
inline constexpr int32_t kMaxSeriesDataEntries = 64000;
// Display texts merged into the category labels of one chart, in UTF-16 units: the cells of a
// range may all show one long shared string, so the merged copies are capped; the texts of cells
// past the cap are not merged.
inline constexpr int32_t kMaxMergedLabelText = 1 << 20;

// Payload bytes of an ALRUNS record whose runs are read: the payload reader's offsets are signed
// 16-bit, so fields past offset 32767 cannot be addressed. A BIFF8 record holds at most 8224
// bytes, so only damaged data reaches this limit.
inline constexpr size_t kMaxAlRunsBytes = 0x8000;

}  // namespace Vexum
