#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// PNG picture: size, bit depth, interlace and physical resolution from the chunks ahead of the
// image data, and whether the picture has transparency, an alpha channel or a stencil mask.
class KVO_EXPORT KVGraphicPNG : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicPNG, KVGraphicRaster, KVGRAPHIC_PNG, ".png", "image/png")

public:
    KVGraphicPNG() : KVGraphicRaster(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

    bool hasTransparent() const override { return transparent_; }
    bool hasAlpha() const override { return alpha_; }
    bool isStencilMask() const override { return stencilMask_; }

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;

private:
    bool transparent_ = false;  // a tRNS chunk was seen
    bool alpha_ = false;        // colour type 4 or 6
    bool stencilMask_ = false;  // palette picture with one fully transparent entry of two
};

}  // namespace KvoGraphic
