#pragma once
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "common/KVPtr.h"

namespace KvoGraphic {

// Encapsulated PostScript, plain or wrapped in the DOS EPS binary header. The bounding box comes
// from the document-structuring comments, in PostScript's upward y direction (orgRect top holds
// the lower y, bottom the upper one). A wrapped file must hold its whole PostScript section, and
// its TIFF or WMF preview can be loaded as an image of its own. No PostScript is interpreted.
class KVO_EXPORT KVGraphicEPS : public KVGraphicVector {
    KVO_GRAPHIC_FORMAT(KVGraphicEPS, KVGraphicVector, KVGRAPHIC_EPS, ".eps", "application/postscript")

public:
    KVGraphicEPS() : KVGraphicVector(tellMimeType()) {}

    static KVGraphicType checkFormat(KVGraphicCheckBuff& buffer);

    KVLength getBoundingTop() const override { return orgRect.bottom; }
    KVLength getBoundingBottom() const override { return orgRect.top; }

    // The preview picture of a wrapped file (WMF preferred over TIFF), loaded with `loader` on the
    // first call and kept; null, with the warning 0x4F01 on this image, when there is none.
    KvoCommon::KVPtr<KVGraphicImage> getPreviewImage(KVGraphicLoader* loader);

protected:
    void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) override;

private:
    void setBox(float llx, float lly, float urx, float ury);
    // Raises 0x4E05 when the data ends inside the PostScript section of a wrapped file.
    void checkPostScriptSection(KVGraphicCheckBuff& buffer) const;
    KvoCommon::KVPtr<KVGraphicImage> loadPreview(KVGraphicLoader& loader) const;

    bool previewTried = false;
    KvoCommon::KVPtr<KVGraphicImage> previewImage;
};

}  // namespace KvoGraphic
