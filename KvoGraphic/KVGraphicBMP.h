#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// A Windows bitmap: recognised by "BM" and read from its file and info headers (size, resolution,
// bit count). No pixels are decoded.
class KVO_EXPORT KVGraphicBMP : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicBMP, KVGraphicRaster, KVGRAPHIC_BMP, ".bmp", "image/bmp")

public:
    KVGraphicBMP() : KVGraphicRaster(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
