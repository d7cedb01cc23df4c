#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicRaster.h"

namespace KvoGraphic {

// PNG picture: size, bit depth, interlace and physical resolution from the chunks ahead of the
// image data, and whether the picture has transparency, an alpha channel or a stencil mask; on
// request a 32-bit alpha bitmap, fully transparent pixels black, which the image owns.
class KVO_EXPORT KVGraphicPNG : public KVGraphicRaster {
    KVO_GRAPHIC_FORMAT(KVGraphicPNG, KVGraphicRaster, KVGRAPHIC_PNG, ".png", "image/png")

public:
    KVGraphicPNG() : KVGraphicRaster(tellMimeType()) {}
    ~KVGraphicPNG() override;

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buf);

    bool hasTransparent() const override { return transparent_; }
    bool hasAlpha() const override { return alpha_; }
    bool isStencilMask() const override { return stencilMask_; }

    // The alpha bitmap at width x height, made through GDI+ or, for a picture with an alpha
    // channel, the graphic service; the same handle while the size stays (or when the graphic
    // service made it), null for an opaque picture or when none can be made (not tried again).
    HBITMAP getBitmapAlpha(int width, int height) override;
    void releaseBitmapAlpha() override;

protected:
    void setInfo(KVGraphicCheckBuff& buf, KVGraphicLoader* loader) override;

private:
    bool transparent_ = false;  // a tRNS chunk was seen
    bool alpha_ = false;        // colour type 4 or 6
    bool stencilMask_ = false;  // palette picture with one fully transparent entry of two
    HBITMAP alphaBitmap_ = nullptr;  // kFailedBitmap once an attempt failed
    int32_t bitmapWidth_ = 0;        // the size GDI+ made it at; 0 when not recorded
    int32_t bitmapHeight_ = 0;
};

}  // namespace KvoGraphic
