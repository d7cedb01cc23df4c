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
// both are capped by the sizes a chart can plot: series per chart, points per series and points
// of a whole chart. Cells beyond them are not read.
inline constexpr int32_t kMaxSeriesDataSeries = 255;
inline constexpr int32_t kMaxSeriesDataPoints = 32000;
inline constexpr int32_t kMaxSeriesDataEntries = 256000;
// Display texts merged into the category labels of one reference, in UTF-16 units: the cells of a
// range may all show one long shared string, so the merged copies are capped; the texts of cells
// past the cap are not merged.
inline constexpr int32_t kMaxMergedLabelText = 1 << 22;

// Payload bytes of an ALRUNS record whose 16-bit fields are read: the payload reader's offsets
// are signed 16-bit, so fields past offset 32767 cannot be addressed. A BIFF8 record holds at
// most 8224 bytes, so only damaged data reaches this limit; it also bounds the run fonts that
// one record makes.
inline constexpr size_t kMaxAlRunsBytes = 0x8000;

}  // namespace Vexum
