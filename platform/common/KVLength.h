#pragma once
#include <cmath>
#include <limits>

#include "common/KVValueUnitType.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A length: one 32-bit float holding points; not a number means automatic.
class KVO_EXPORT KVLength {
public:
    KVLength() = default;
    explicit KVLength(float points) : pt_(points) {}
    // A value in an absolute unit (cm, mm, in, pt, pc, Q, TeX point, twip) converted to points;
    // a value in any other unit (number, percent, em, ex, px) is kept as it is.
    KVLength(float value, KVValueUnitType unit);

    static KVLength automatic() { return KVLength(std::numeric_limits<float>::quiet_NaN()); }

    float getValue() const { return pt_; }
    float pt() const { return pt_; }
    bool isAuto() const { return std::isnan(pt_); }
    bool operator==(const KVLength& o) const { return pt_ == o.pt_; }

private:
    float pt_ = 0.0f;
};

// Rectangle {left, top, right, bottom}.
template <class T>
struct KVRectT {
    T left{};
    T top{};
    T right{};
    T bottom{};
    bool operator==(const KVRectT&) const = default;
};

}  // namespace KvoCommon
