#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// JPEG picture: the frame size, the component count and the JFIF resolution, read from the
// marker segments ahead of the first scan.
class KVO_EXPORT KVGraphicJPEG : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicJPEG, KVGraphicRaster, KVGRAPHIC_JPEG, ".jpg", "image/jpeg")

public:
    KVGraphicJPEG() : KVGraphicRaster(tellMimeType()) {}

    // Accepts the data when it starts with a fixed chain of table segments ahead of a baseline
    // frame header, or when a walk over the segments meets a frame header or a JFIF, Exif or
    // Adobe application segment.
    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;

private:
    // The JFIF densities: unit 1 dots per inch, 2 dots per centimetre, any other none.
    void setDensity(uint8_t unit, uint16_t x, uint16_t y);
};

}  // namespace KvoGraphic
