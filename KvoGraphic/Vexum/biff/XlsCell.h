#pragma once
#include <cstdint>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/biff/STRUN.h"

namespace KvoGraphicVexum {

// One stored cell of a worksheet.
struct KVO_EXPORT XlsCell {
    enum Type : int32_t { kText = 0, kShortInteger = 1, kInteger = 2, kNumber = 3, kBlank = 4 };

    uint16_t row = 0xFFFF;
    uint16_t column = 0xFFFF;
    uint16_t xfIndex = 15;
    int32_t type = kBlank;
    icu::UnicodeString text;   // kText
    uint32_t intValue = 0;     // kShortInteger, kInteger
    double numValue = 0.0;     // kNumber
    std::vector<STRUN> runs;   // rich text of kText
};

}  // namespace KvoGraphicVexum
