#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// TIFF picture: size, compression and resolution from the first image file directory.
class KVO_EXPORT KVGraphicTIFF : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicTIFF, KVGraphicRaster, KVGRAPHIC_TIFF, ".tiff", "image/tiff")

public:
    KVGraphicTIFF() : KVGraphicRaster(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

protected:
    // Raises 0x4E05 when the directory states ExtraSamples 999.
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
