/*
 * Converts a vector picture's natural size, a number with a unit, into pixels, a requested unit or
 * points. The public getters build an Axis for their direction and hand it to pixelsOf, lengthOf
 * or pointsOf, which branch on its unit. The first two take em, ex and the percentage base from
 * params, while getWidth and getHeight pass their own arguments.
 */
#include "KvoGraphic/KVGraphicVector.h"

#include <cmath>
#include <limits>

#include "KvoGraphic/LengthUnitConstants.h"
#include "common/KVValue.h"

namespace KvoGraphic {

using LU = LengthUnitConstants;

namespace {

// Relies on the order of KVValueUnitType: whatever is numbered from KV_UNIT_CM to KV_UNIT_PC
// counts as a length.
bool isLengthUnit(KVValueUnitType unit) { return unit >= KvoCommon::KV_UNIT_CM && unit <= KvoCommon::KV_UNIT_PC; }

}  // namespace

float KVGraphicVector::positionInPoints(const KvoCommon::KVValue& value) const {
    if (!value.isNumber())
        return 0.0f;
    if (KvoCommon::isAbsoluteLengthUnit(value.getUnit()))
        return value.getLengthValue().pt();
    return value.getRealValue() * getPxUnitSizeX().pt();
}

float KVGraphicVector::extentInPoints(const KvoCommon::KVValue& value) const {
    if (!KvoCommon::isAbsoluteLengthUnit(value.getUnit()))
        return value.getRealValue() * getPxUnitSizeX().pt();
    // pointsPerUnit answers 0 for a unit it has no factor for; NaN keeps such a size apart from a
    // real 0.
    const float factor = LU::pointsPerUnit(value.getUnit());
    return factor > 0 ? value.getRealValue() * factor : std::numeric_limits<float>::quiet_NaN();
}

KVGraphicVector::Axis KVGraphicVector::axisX() const {
    return {orgSizeX, orgUnitX, getPxUnitSizeX().pt(), params ? params->percentBaseX.pt() : 0.0f};
}

KVGraphicVector::Axis KVGraphicVector::axisY() const {
    return {orgSizeY, orgUnitY, getPxUnitSizeY().pt(), params ? params->percentBaseY.pt() : 0.0f};
}

int KVGraphicVector::pixelsOf(const Axis& a) const {
    const float em = params ? params->em.pt() : 0.0f;
    const float ex = params ? params->ex.pt() : 0.0f;
    float pixels;
    switch (a.unit) {
    case KvoCommon::KV_UNIT_PERCENT: pixels = a.size * (a.percentBase * 0.01f / a.pixel); break;
    case KvoCommon::KV_UNIT_EM: pixels = a.size * (em / a.pixel); break;
    case KvoCommon::KV_UNIT_EX: pixels = a.size * (ex / a.pixel); break;
    default:
        // A size of 2 inches with 0.75 pt pixels gives 2 * 72 / 0.75 = 192; a size in no known
        // unit is already a pixel count.
        pixels = isLengthUnit(a.unit) ? a.size * LU::pointsPerUnit(a.unit) / a.pixel : a.size;
        break;
    }
    // A pixel size of 0 gives no finite count; counts beyond the int range are clamped.
    if (!std::isfinite(pixels))
        return 0;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The limits are compared in
    // double, which holds them exactly, because casting an out-of-range value to int is undefined.
    const double rounded = std::trunc(pixels < 0.0f ? pixels - 0.5 : pixels + 0.5);
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

float KVGraphicVector::lengthOf(const Axis& a, KVValueUnitType unit) const {
    const float factor = LU::pointsPerUnit(unit);
    if (factor == 0.0f)
        return std::numeric_limits<float>::quiet_NaN();
    switch (a.unit) {
    // For 50 percent of a 144 pt base, asked for in inches: 144 / 72 * 50 * 0.01 = 1.
    case KvoCommon::KV_UNIT_PERCENT: return a.percentBase / factor * a.size * 0.01f;
    case KvoCommon::KV_UNIT_EM: return (params ? params->em.pt() : 0.0f) / factor * a.size;
    case KvoCommon::KV_UNIT_EX: return (params ? params->ex.pt() : 0.0f) / factor * a.size;
    default:
        if (isLengthUnit(a.unit))
            return LU::pointsPerUnit(a.unit) * a.size / factor;
        return a.pixel / factor * a.size;
    }
}

// Uses the percentBase argument, not a.percentBase, so a percentage size can differ here from what
// lengthOf reports.
float KVGraphicVector::pointsOf(const Axis& a, float em, float percentBase) const {
    switch (a.unit) {
    case KvoCommon::KV_UNIT_PERCENT: return percentBase * a.size * 0.01f;
    case KvoCommon::KV_UNIT_EM: return em * a.size;
    case KvoCommon::KV_UNIT_EX: return em * a.size * 0.5f;  // one ex counts as half an em here
    default:
        if (isLengthUnit(a.unit))
            return LU::pointsPerUnit(a.unit) * a.size;
        return a.pixel * a.size;
    }
}

int KVGraphicVector::getPixelX() const { return pixelsOf(axisX()); }
int KVGraphicVector::getPixelY() const { return pixelsOf(axisY()); }
float KVGraphicVector::getLengthX(KVValueUnitType unit) const { return lengthOf(axisX(), unit); }
float KVGraphicVector::getLengthY(KVValueUnitType unit) const { return lengthOf(axisY(), unit); }

KVLength KVGraphicVector::getWidth(KVLength em, KVLength percentBase) const {
    return KVLength(pointsOf(axisX(), em.pt(), percentBase.pt()));
}

KVLength KVGraphicVector::getHeight(KVLength em, KVLength percentBase) const {
    return KVLength(pointsOf(axisY(), em.pt(), percentBase.pt()));
}

}  // namespace KvoGraphic
