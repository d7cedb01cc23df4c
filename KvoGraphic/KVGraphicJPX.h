#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// Bare JPEG 2000 codestream: the size from its SIZ marker segment, at 96 dots per inch. Its
// format test accepts nothing, so the loader never chooses the class; a host may build it.
class KVO_EXPORT KVGraphicJPX : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicJPX, KVGraphicRaster, KVGRAPHIC_JPX, ".jpx", "image/jpx")

public:
    KVGraphicJPX() : KVGraphicRaster(tellMimeType()) {}

    // Always 0 (no format); the CGM class shares this test.
    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;
};

}  // namespace KvoGraphic
