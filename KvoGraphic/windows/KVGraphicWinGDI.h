#pragma once
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicRaster.h"
#include "common/KVColor.h"
#include "common/KVPtr.h"
#include "win/ComPtr.h"
#include "win/OlePicture.h"

namespace KvoGraphic {

class KVGraphicEMF;
class KVGraphicLoader;

// An OLE picture made from another picture by the rendering bridges. convertFrom is the one road
// from any loaded image to such a picture: GDI+ for pixel pictures, then the external loaders the
// loader's registry lists for the picture's graphic type, bitmaps re-recorded as enhanced
// metafiles; when nothing gives a picture, a placeholder icon and a warning. The image has no
// file info and no parameter copy: it reports 0 x 0 pixels, and its size is its picture's.
class KVO_EXPORT KVGraphicWinGDI : public KVGraphicRaster {
    KVO_TYPE_IDENTITY(KVGraphicWinGDI, KVGraphicRaster, TypeIds::KVGraphicWinGDI)

public:
    using PicturePtr = KvoWin::ComPtr<IPicture>;

    KVGraphicWinGDI();
    ~KVGraphicWinGDI() override;

    KVGraphicType getGraphicType() const override { return KVGRAPHIC_WINGDI; }
    // The picture's size (HIMETRIC) in a length unit, not a number for other units; 0 without a
    // picture.
    float getLengthX(KVValueUnitType unit) const override;
    float getLengthY(KVValueUnitType unit) const override;
    // The picture's size in points; both arguments are ignored.
    KVLength getWidth(KVLength em, KVLength percentBase) const override;
    KVLength getHeight(KVLength em, KVLength percentBase) const override;

    // The held picture; no reference is added.
    IPicture* getIPicture() const { return picture.get(); }

    // Never null and raises nothing of its own: a failed conversion holds a placeholder (icon 103
    // for PDF, icon 101 otherwise) with the warning 0x4E05 ("image/" media types) or 0x4E06, none
    // for PDF, JP2 and JPX. `width`, `height` (pixels) and `background` matter to GDI+ only. The
    // source's parameter copy gets the screen's pixel, em and ex sizes; its temporary copy is
    // removed (0x4801 when that fails).
    static KvoCommon::KVPtr<KVGraphicWinGDI> convertFrom(KVGraphicLoader* loader, const KVGraphicImage* source,
                                                         int width, int height, const KvoCommon::KVColor& background);
    // The held enhanced metafile loaded through `loader` as a KVGraphicEMF; null when the picture
    // is no enhanced metafile or does not load as one. Raises the COM error E_POINTER
    // (KvoWin::_com_error) without a picture.
    KvoCommon::KVPtr<KVGraphicEMF> loadEMF(KVGraphicLoader* loader, const UnicodeString& uri,
                                           const KVOParameters* params) const;
    // Drops the GDI+ binding; the next conversion tries to bind again.
    static void terminateGdiplus();

    // The process-wide placeholder pictures (icons 101 and 103), made on first use; null when the
    // icon cannot be made (the next call tries again).
    static PicturePtr defaultPlaceholderPicture();
    static PicturePtr pdfPlaceholderPicture();
    // An owning OLE picture of the library's icon resource `resource`, or null.
    static PicturePtr iconPicture(int resource);
    // The bitmap picture drawn upright into a new enhanced metafile, whose frame and bounds are
    // widened to the drawn size plus one pixel; null when the recording fails or the bitmap has
    // no pixels.
    static PicturePtr bitmapPictureToEmf(PicturePtr bitmap);

private:
    // The picture's width or height in points.
    float pictureSize(bool horizontal) const;

    PicturePtr picture;
};

}  // namespace KvoGraphic
