#pragma once
#include <cstdint>

#include "KvoGraphic/KVGraphicImage.h"

namespace KvoGraphic {

// Base of the pixel pictures: size in pixels, resolution, bit depth, compression and interlace
// kind. A resolution of 0 or less means not stated; the size of one pixel then comes from the
// parameter copy.
class KVO_EXPORT KVGraphicRaster : public KVGraphicImage {
    KVO_TYPE_IDENTITY(KVGraphicRaster, KVGraphicImage, TypeIds::KVGraphicRaster)

public:
    bool isVector() const override { return false; }
    int getPixelX() const override { return pixelX; }
    int getPixelY() const override { return pixelY; }
    float getLengthX(KVValueUnitType unit) const override;
    float getLengthY(KVValueUnitType unit) const override;
    // Width and height in points; both arguments are ignored.
    KVLength getWidth(KVLength em, KVLength percentBase) const override;
    KVLength getHeight(KVLength em, KVLength percentBase) const override;
    int getBitsPerPixel() const override { return bitsPerPixel; }

    float getXDpi() const { return xDpi; }
    float getYDpi() const { return yDpi; }
    KVGraphicCompression getCompression() const { return compression; }
    KVGraphicInterace getInterace() const { return interlace; }

protected:
    explicit KVGraphicRaster(const char* mime) : KVGraphicImage(mime) {}

    int32_t pixelX = 0;
    int32_t pixelY = 0;
    float xDpi = 0.0f;
    float yDpi = 0.0f;
    int32_t bitsPerPixel = 0;
    KVGraphicCompression compression = KVCOMPRESSION_UNKNOWN;
    KVGraphicInterace interlace = KVINTERLACE_UNKNOWN;

private:
    float pointsOf(int32_t pixels, float dpi, KVLength pixelSize) const;
};

}  // namespace KvoGraphic
