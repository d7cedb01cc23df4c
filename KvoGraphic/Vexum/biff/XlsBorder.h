#pragma once
#include <cstdint>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// A border line for a subclass: style and colour index.
struct KVO_EXPORT XlsBorder {
    int32_t style = 0;
    int32_t colorIndex = 0;
};

}  // namespace KvoGraphicVexum
