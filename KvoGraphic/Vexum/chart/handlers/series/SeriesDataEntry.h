#pragma once
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsCell.h"

namespace Vexum {

// One data point of a series in the cached chart values: its category, value and bubble-size
// cells, each a filler cell (blank, row and column 0xFFFF) when the cache holds none.
struct SeriesDataEntry {
    KvoGraphicVexum::XlsCell category;
    KvoGraphicVexum::XlsCell value;
    KvoGraphicVexum::XlsCell bubbleSize;
};

// The cached data of one series, one entry per point.
using SeriesRowSet = std::vector<SeriesDataEntry>;

}  // namespace Vexum
