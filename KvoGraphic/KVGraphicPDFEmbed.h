#pragma once
#include "KvoGraphic/KVGraphicRaster.h"
#include "common/KVPtr.h"

namespace KvoGraphic {

class KVGraphicLoader;

// A Windows bitmap file that stands for another picture where only a pixel picture can be
// embedded: the picture is rendered through the picture conversion and drawn at the wanted
// resolution into a temporary ".bmp" file, which the image's file info owns and removes. The
// raster fields stay 0; the bitmap is reached through the file info.
class KVO_EXPORT KVGraphicPDFEmbed : public KVGraphicRaster {
    KVO_TYPE_IDENTITY(KVGraphicPDFEmbed, KVGraphicRaster, TypeIds::KVGraphicPDFEmbed)

public:
    KVGraphicPDFEmbed() : KVGraphicRaster(nullptr) {}

    KVGraphicType getGraphicType() const override { return KVGRAPHIC_PDFEMBED; }

    // The bitmap of `source` at dpiX by dpiY dots per inch. A source that renders to nothing
    // gives the placeholder's bitmap, with the conversion's warning on the result; 0x4E01 when
    // the bitmap file cannot be written.
    static KvoCommon::KVPtr<KVGraphicPDFEmbed> convertFrom(KVGraphicLoader* loader, const KVGraphicImage* source,
                                                           int dpiX, int dpiY);
};

}  // namespace KvoGraphic
