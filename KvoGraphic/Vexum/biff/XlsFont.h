#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// One FONT record.
struct KVO_EXPORT XlsFont {
    uint16_t height = 0;      // twips
    uint16_t options = 0;     // bit 1 italic, bit 3 strikeout
    uint16_t colorIndex = 0;
    uint16_t weight = 0;
    uint16_t escapement = 0;
    uint8_t underline = 0;
    uint8_t family = 0;
    uint8_t charset = 0;
    icu::UnicodeString name;
};

}  // namespace KvoGraphicVexum
