#pragma once
#include <cstdint>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// A formatting run of rich text: from a character position on, the text uses a font.
struct KVO_EXPORT STRUN {
    uint32_t position = 0;
    uint16_t fontIndex = 0;

    bool operator==(const STRUN&) const = default;
};

}  // namespace KvoGraphicVexum
