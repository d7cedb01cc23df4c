#pragma once
#include <cstdint>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// Width and format of a column range; filled only by a subclass's COLINFO hook.
struct KVO_EXPORT XlsColInfo {
    uint16_t firstColumn = 0;
    uint16_t lastColumn = 0;
    uint16_t xfIndex = 0;
    float width = 0.0f;
};

}  // namespace KvoGraphicVexum
