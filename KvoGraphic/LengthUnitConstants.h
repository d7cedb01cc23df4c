#pragma once
#include <cstdint>
#include "common/KVValueUnitType.h"

namespace KvoGraphic {

// Conversion factors between length units, each computed in float and rounded to float.
struct LengthUnitConstants {
    static constexpr float qPerInch = 25.4f * 4.0f;
    static constexpr float mmPerPt = 25.4f / 72.0f;
    static constexpr float mmPerPica = 12.0f * mmPerPt;
    static constexpr float ptPerCm = 72.0f * 10.0f / 25.4f;
    static constexpr float ptPerMm = 72.0f / 25.4f;
    static constexpr float ptPerInch = 72.0f;
    static constexpr float ptPerPica = 12.0f;
    static constexpr float ptPerTexPt = 72.0f / 72.27f;
    static constexpr float ptPerQ = 72.0f / qPerInch;
    static constexpr float ptPerTwip = 0.05f;

    // Points per one `unit` for the absolute units the image sizes use (cm, mm, in, pt, pc and
    // twentieth of a point); 0 for any other unit.
    static constexpr float pointsPerUnit(KvoCommon::KVValueUnitType unit) {
        switch (unit) {
        case KvoCommon::KV_UNIT_CM: return ptPerCm;
        case KvoCommon::KV_UNIT_MM: return ptPerMm;
        case KvoCommon::KV_UNIT_IN: return ptPerInch;
        case KvoCommon::KV_UNIT_PT: return 1.0f;
        case KvoCommon::KV_UNIT_PC: return ptPerPica;
        case KvoCommon::KV_UNIT_TWIP: return ptPerTwip;
        default: return 0.0f;
        }
    }
};

// Pixels per metre (the resolution unit of bitmap headers) into dots per inch.
inline float perMetreToDpi(uint32_t perMetre) { return static_cast<float>(perMetre * 25.4 * 0.001); }

}  // namespace KvoGraphic
