#pragma once
#include <cstdint>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// One XF record (cell format): font, number format, alignment, borders and fill.
struct KVO_EXPORT XlsXF {
    uint16_t fontIndex = 0;
    uint16_t formatIndex = 0;
    uint32_t locked = 1;
    uint16_t horizontalAlign = 0;
    uint32_t wrap = 0;
    uint16_t verticalAlign = 0;
    uint32_t justifyLastLine = 0;
    uint16_t rotation = 0;
    uint16_t indent = 0;
    uint32_t shrinkToFit = 0;
    uint16_t leftStyle = 0;
    uint16_t leftColor = 0;
    uint16_t rightStyle = 0;
    uint16_t rightColor = 0;
    uint16_t topStyle = 0;
    uint16_t topColor = 0;
    uint16_t bottomStyle = 0;
    uint16_t bottomColor = 0;
    uint16_t diagonalFlags = 0;
    uint16_t diagonalStyle = 0;
    uint16_t diagonalColor = 0;
    uint16_t fillPattern = 0;
    uint16_t patternColor = 0;
    uint16_t backgroundColor = 0;
    bool hasFormatting = false;  // borders, a fill or centring across the selection
};

}  // namespace KvoGraphicVexum
