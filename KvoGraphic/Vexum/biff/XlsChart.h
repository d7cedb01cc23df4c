#pragma once
#include <cstdint>
#include <vector>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// A captured chart: its chart substream byte for byte, from its BOF record through its EOF
// record, headers included, and the id of the drawing shape that holds it (0 when none).
struct KVO_EXPORT XlsChart {
    uint32_t spId = 0;
    std::vector<uint8_t> bytes;

    void setSpID(uint32_t id) { spId = id; }
};

}  // namespace KvoGraphicVexum
