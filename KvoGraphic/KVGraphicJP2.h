#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// JPEG 2000 box file: the size from the image header box inside the JP2 header box. The file
// states no physical resolution the reader uses; it reports 96 dots per inch.
class KVO_EXPORT KVGraphicJP2 : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicJP2, KVGraphicRaster, KVGRAPHIC_JP2, ".jp2", "image/jp2")

public:
    KVGraphicJP2() : KVGraphicRaster(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
