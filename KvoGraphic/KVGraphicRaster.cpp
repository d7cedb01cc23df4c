/*
 * Turns a pixel picture's size into physical lengths; the four getters share pointsOf, so lengths
 * in units and widths in points follow the same choice of resolution.
 */
#include "KvoGraphic/KVGraphicRaster.h"

#include <limits>

#include "KvoGraphic/LengthUnitConstants.h"

namespace KvoGraphic {

using LU = LengthUnitConstants;

float KVGraphicRaster::pointsOf(int32_t pixels, float dpi, KVLength pixelSize) const {
    // 300 pixels at 150 dpi give 2 inches. Without a positive dpi the pixel size decides: at 0.75
    // points a pixel, 100 pixels give 75 points.
    const double inchesPerPixel = dpi > 0.0f ? 1.0 / dpi : static_cast<double>(pixelSize.pt()) / LU::ptPerInch;
    return static_cast<float>(LU::ptPerInch * inchesPerPixel * pixels);
}

float KVGraphicRaster::getLengthX(KVValueUnitType unit) const {
    const float factor = LU::pointsPerUnit(unit);
    // A factor of 0 marks a unit that cannot be converted; leaving here also avoids dividing by
    // it.
    if (factor == 0.0f)
        return std::numeric_limits<float>::quiet_NaN();
    return pointsOf(pixelX, xDpi, getPxUnitSizeX()) / factor;
}

float KVGraphicRaster::getLengthY(KVValueUnitType unit) const {
    const float factor = LU::pointsPerUnit(unit);
    if (factor == 0.0f)
        return std::numeric_limits<float>::quiet_NaN();
    return pointsOf(pixelY, yDpi, getPxUnitSizeY()) / factor;
}

KVLength KVGraphicRaster::getWidth(KVLength, KVLength) const { return KVLength(pointsOf(pixelX, xDpi, getPxUnitSizeX())); }

KVLength KVGraphicRaster::getHeight(KVLength, KVLength) const {
    return KVLength(pointsOf(pixelY, yDpi, getPxUnitSizeY()));
}

}  // namespace KvoGraphic
