/*
 * Converts lengths in absolute units to points, 72 to the inch of 25.4 mm.
 */
#include "common/KVLength.h"

namespace KvoCommon {

KVLength::KVLength(float value, KVValueUnitType unit) : pt_(value) {
    switch (unit) {
    // 2.54 cm gives 72 points.
    case KV_UNIT_CM: pt_ = value * (72.0f * 10.0f / 25.4f); break;
    case KV_UNIT_MM: pt_ = value * (72.0f / 25.4f); break;
    case KV_UNIT_IN: pt_ = value * 72.0f; break;
    case KV_UNIT_PC: pt_ = value * 12.0f; break;
    case KV_UNIT_Q: pt_ = value * (72.0f / (25.4f * 4.0f)); break;
    case KV_UNIT_TEXPT: pt_ = value * (72.0f / 72.27f); break;
    case KV_UNIT_TWIP: pt_ = value * 0.05f; break;
    // Units without a case keep the value as given.
    default: break;
    }
}

}  // namespace KvoCommon
