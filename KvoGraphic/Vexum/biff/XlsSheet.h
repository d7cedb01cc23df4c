#pragma once
#include <cstdint>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// One BOUNDSHEET entry: the sheet's name and kind.
struct KVO_EXPORT XlsSheet {
    uint32_t streamPosition = 0;  // stored, never used to seek
    uint16_t options = 0;         // low byte visibility (0, 1 hidden, 2 very hidden), high byte type
    icu::UnicodeString name;

    int isChartSheet() const { return (options & 0x0F00) == 0x0200 ? 1 : 0; }
    int isHiddenSheet() const { return (options & 0x000F) == 1 || (options & 0x000F) == 2 ? 1 : 0; }
};

}  // namespace KvoGraphicVexum
