#pragma once
#include <cstdint>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// One EXTERNSHEET entry: a SUPBOOK and a range of its sheets.
struct KVO_EXPORT XlsXTI {
    uint16_t supbookIndex = 0;
    uint16_t firstSheet = 0;
    uint16_t lastSheet = 0;
};

}  // namespace KvoGraphicVexum
