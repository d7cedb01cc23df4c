#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// GIF picture (87a or 89a): the logical screen size and, for 89a files, the transparent colour
// index of the graphic control extension that belongs to the first image.
class KVO_EXPORT KVGraphicGIF : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicGIF, KVGraphicRaster, KVGRAPHIC_GIF, ".gif", "image/gif")

public:
    KVGraphicGIF() : KVGraphicRaster(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

    bool hasTransparent() const override { return transparentIndex_ != -1; }
    // The transparent colour index, -1 when the picture names none.
    int getTransparentIndex() const { return transparentIndex_; }

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;

private:
    int32_t transparentIndex_ = -1;
};

}  // namespace KvoGraphic
