#pragma once
#include <cstdint>
#include <string>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The rows and columns of the 3-D reference token (area 0x3B or cell 0x3A) at the start of a
// formula; all 0 for any other token or a token cut short. The fields are taken whole: the
// relative-reference bits of the column fields stay.
class CTArea3D final : public CVexumBase {
public:
    explicit CTArea3D(const std::string& tokens);

    static constexpr uint8_t kRef3D = 0x3A;
    static constexpr uint8_t kArea3D = 0x3B;
    // Whether a formula token is one of the 3-D references read as a range.
    static bool isReferenceToken(uint8_t token) { return token == kRef3D || token == kArea3D; }

    uint32_t firstRow = 0;
    uint32_t lastRow = 0;
    uint32_t firstColumn = 0;
    uint32_t lastColumn = 0;
};

}  // namespace Vexum
