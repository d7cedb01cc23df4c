#pragma once
#include "KvoGraphic/KVGraphicImage.h"
#include "common/KVLength.h"

namespace KvoGraphic {

using KvoCommon::KVRectT;

// Base of the vector and XML pictures: a natural size in a unit of its own (points, a length
// unit, percent, em, ex or pixels) and a bounding box in points.
class KVO_EXPORT KVGraphicVector : public KVGraphicImage {
    KVO_TYPE_IDENTITY(KVGraphicVector, KVGraphicImage, TypeIds::KVGraphicVector)

public:
    bool isVector() const override { return true; }
    int getPixelX() const override;
    int getPixelY() const override;
    float getLengthX(KVValueUnitType unit) const override;
    float getLengthY(KVValueUnitType unit) const override;
    // Width and height in points, em and percentages taken from the arguments.
    KVLength getWidth(KVLength em, KVLength percentBase) const override;
    KVLength getHeight(KVLength em, KVLength percentBase) const override;
    virtual KVLength getBoundingLeft() const { return orgRect.left; }
    virtual KVLength getBoundingRight() const { return orgRect.right; }
    virtual KVLength getBoundingTop() const { return orgRect.top; }
    virtual KVLength getBoundingBottom() const { return orgRect.bottom; }

    float getOrgSizeX() const { return orgSizeX; }
    float getOrgSizeY() const { return orgSizeY; }
    KVValueUnitType getOrgUnitX() const { return orgUnitX; }
    KVValueUnitType getOrgUnitY() const { return orgUnitY; }
    KVValueUnitType getViewUnit() const { return viewUnit; }
    const KVRectT<KVLength>& getOrgRect() const { return orgRect; }

protected:
    explicit KVGraphicVector(const char* mime) : KVGraphicImage(mime) {}

    // An x or y position in points: an absolute length converted, any other number in pixels of
    // the parameter copy's pixel width, anything else 0.
    float positionInPoints(const KvoCommon::KVValue& value) const;
    // A size in points: an absolute length by its unit's factor (not a number for a unit without
    // one), any other number in pixels of the pixel width.
    float extentInPoints(const KvoCommon::KVValue& value) const;

    float orgSizeX = 0.0f;
    float orgSizeY = 0.0f;
    KVValueUnitType orgUnitX = KvoCommon::KV_UNIT_NONE;
    KVValueUnitType orgUnitY = KvoCommon::KV_UNIT_NONE;
    KVRectT<KVLength> orgRect;
    KVValueUnitType viewUnit = KvoCommon::KV_UNIT_NONE;

private:
    // One axis of the size computations: its natural size and unit, and the parameter copy's
    // pixel size and percentage base for it.
    struct Axis {
        float size;
        KVValueUnitType unit;
        float pixel;
        float percentBase;
    };
    Axis axisX() const;
    Axis axisY() const;
    int pixelsOf(const Axis& a) const;
    float lengthOf(const Axis& a, KVValueUnitType unit) const;
    float pointsOf(const Axis& a, float em, float percentBase) const;
};

}  // namespace KvoGraphic
