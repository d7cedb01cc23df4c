#pragma once
#include <cstdint>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// The 8-byte header of an OfficeArt record.
struct KVO_EXPORT MSOHEADER {
    uint16_t version = 0;   // 4 bits
    uint16_t instance = 0;  // 12 bits
    uint16_t type = 0;
    uint32_t length = 0;
};

}  // namespace KvoGraphicVexum
