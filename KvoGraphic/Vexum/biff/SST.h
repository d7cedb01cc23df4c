#pragma once
#include <cstdint>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/biff/STRUN.h"

namespace KvoGraphicVexum {

// One entry of the shared-string table.
struct KVO_EXPORT SST {
    // Made empty without zero-filling the whole entry first (as value-initialising an aggregate
    // does): the table makes one for every string.
    SST() {}

    icu::UnicodeString text;
    uint32_t runCount = 0;  // as the string header declares it
    std::vector<STRUN> runs;
};

}  // namespace KvoGraphicVexum
