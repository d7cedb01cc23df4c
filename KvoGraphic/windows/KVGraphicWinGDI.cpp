/*
 * Turns loaded images into OLE pictures and reads an enhanced metafile back out of one.
 * convertFrom tries GDI+ for non-vector sources, then runs the registry's loaders in order until
 * one settles the outcome; a bitmap from those loaders goes through bitmapPictureToEmf, which
 * records it and patches the metafile header. When nothing comes of this, one of two lazily made
 * icon pictures steps in. The size methods all derive from the held picture through pictureSize,
 * and loadEMF passes a copy of the held metafile's bytes to a loader.
 */
#include "KvoGraphic/windows/KVGraphicWinGDI.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "KvoGraphic/KVGraphicEMF.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/LengthUnitConstants.h"
#include "KvoGraphic/windows/ExternalLoaderRegistry.h"
#include "KvoGraphic/windows/GdiplusBinding.h"
#include "KvoGraphic/windows/KVGraphicModule.h"
#include "common/KVLock.h"
#include "win/ComError.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"
#include "win/WinIcon.h"

namespace KvoGraphic {

using LU = LengthUnitConstants;
using PicturePtr = KVGraphicWinGDI::PicturePtr;

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr float kPointsPerHimetric = 0.01f * LU::ptPerMm;
// The em of the screen units is twelve pixels, the ex half of it.
constexpr double kPixelsPerEm = 12.0;

// A process-wide placeholder picture, made on first use.
struct PlaceholderHolder {
    // Guards the picture until ready is set; after that nothing writes to it, so readers skip the
    // lock.
    KvoCommon::KVLock lock;
    std::atomic<bool> ready{false};
    PicturePtr picture;

    // The acquire load pairs with the release store, so a thread that sees ready also sees the
    // finished picture. The resource number counts only until a picture exists, so one holder must
    // serve a single icon.
    PicturePtr get(int resource) {
        if (!ready.load(std::memory_order_acquire)) {
            KvoCommon::KVMutex hold(lock);
            // Another thread may have made the picture while this one waited for the lock, hence
            // the second test.
            if (!ready.load(std::memory_order_relaxed) && (picture = KVGraphicWinGDI::iconPicture(resource)))
                ready.store(true, std::memory_order_release);
            return picture;
        }
        return picture;
    }
};

// The size of one screen pixel in points, and the em and ex of twelve and six pixels.
void writeScreenUnits(KVOParameters& params, int logPixelsX) {
    // At 96 pixels per inch a pixel is 25.4 / 96 = 0.2646 mm, or 0.75 pt, which gives an em of 9
    // pt and an ex of 4.5 pt.
    const double pixel = (25.4 / logPixelsX) * LU::ptPerMm;
    params.pixelHeight = KVLength(float(pixel));
    params.pixelWidth = params.pixelHeight;
    params.em = KVLength(float(kPixelsPerEm * pixel));
    params.ex = KVLength(0.5f * params.em.pt());
}

// A frame edge (0.01 mm) scaled from the recorded bounds edge to `pixels`; when nothing lay
// beyond the first pixel the bounds edge gives no scale, and the recording's resolution does.
LONG scaledFrameEdge(int pixels, LONG frameEdge, LONG boundsEdge, int dpi) {
    // With 97 pixels, a frame edge of 2540 and a bounds edge of 96 this gives 97 * 2540 / 96 =
    // 2566. With a bounds edge of 0 MulDiv could not divide, and 97 * 2540 / dpi gives the same
    // 2566 at 96 dpi.
    return boundsEdge > 0 ? MulDiv(pixels, frameEdge, boundsEdge) : MulDiv(pixels, kHimetricPerInch, dpi);
}

// Widens the recorded frame and bounds to the drawn size plus one pixel, from the origin.
void fixRecordedHeader(std::vector<uint8_t>& bytes, int pxW, int pxH, int lx, int ly) {
    // The header is copied out and back because a byte buffer promises no alignment for the
    // struct. The buffer must hold a whole header, which the caller checks.
    ENHMETAHEADER h;
    std::memcpy(&h, bytes.data(), sizeof h);
    h.rclFrame.left = std::min(h.rclFrame.left, LONG(0));
    h.rclFrame.top = std::min(h.rclFrame.top, LONG(0));
    // Each frame edge is scaled before its bounds edge is overwritten, because the scale is the
    // ratio of the two recorded values.
    h.rclFrame.right = scaledFrameEdge(pxW + 1, h.rclFrame.right, h.rclBounds.right, lx);
    h.rclBounds.right = pxW + 1;
    h.rclFrame.bottom = scaledFrameEdge(pxH + 1, h.rclFrame.bottom, h.rclBounds.bottom, ly);
    h.rclBounds.bottom = pxH + 1;
    std::memcpy(bytes.data(), &h, sizeof h);
}

// The bytes of a metafile; empty when memory is short or the copy falls short.
std::vector<uint8_t> metafileBytes(HENHMETAFILE metafile) {
    std::vector<uint8_t> bytes;
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (size == 0 || GetEnhMetaFileBits(metafile, size, bytes.data()) < size)
        return {};
    return bytes;
}

// For these types convertFrom puts in a placeholder without setting an error on the result.
bool takesNoWarning(KVGraphicType type) {
    return type == KVGRAPHIC_PDF || type == KVGRAPHIC_JP2 || type == KVGRAPHIC_JPX;
}

}  // namespace

KVGraphicWinGDI::KVGraphicWinGDI() : KVGraphicRaster(nullptr) {}

KVGraphicWinGDI::~KVGraphicWinGDI() = default;

float KVGraphicWinGDI::pictureSize(bool horizontal) const {
    // A missing picture and a failed query both end as 0.
    LONG himetric = 0;
    if (picture && FAILED(horizontal ? picture->get_Width(&himetric) : picture->get_Height(&himetric)))
        himetric = 0;
    return float(himetric) * kPointsPerHimetric;
}

float KVGraphicWinGDI::getLengthX(KVValueUnitType unit) const {
    // A factor of 0 marks a unit without a fixed length; testing it first keeps the division from
    // giving infinity.
    const float factor = LU::pointsPerUnit(unit);
    return factor == 0.0f ? std::numeric_limits<float>::quiet_NaN() : pictureSize(true) / factor;
}

float KVGraphicWinGDI::getLengthY(KVValueUnitType unit) const {
    const float factor = LU::pointsPerUnit(unit);
    return factor == 0.0f ? std::numeric_limits<float>::quiet_NaN() : pictureSize(false) / factor;
}

KVLength KVGraphicWinGDI::getWidth(KVLength, KVLength) const { return KVLength(pictureSize(true)); }

KVLength KVGraphicWinGDI::getHeight(KVLength, KVLength) const { return KVLength(pictureSize(false)); }

KvoCommon::KVPtr<KVGraphicWinGDI> KVGraphicWinGDI::convertFrom(KVGraphicLoader* loader, const KVGraphicImage* source,
                                                               int width, int height,
                                                               const KvoCommon::KVColor& background) {
    KvoCommon::KVPtr<KVGraphicWinGDI> result(new KVGraphicWinGDI());
    // A null source leaves this empty, which later selects KVERR_UNKNOWN_FORMAT.
    const std::string mimeType = source ? KVCStr(source->getMimeType()).c_str() : std::string();
    ExternalLoaderRegistry* registry = loader ? loader->getRegistry() : nullptr;
    // A source without a parameter copy (a bare PDF page image) has nothing to write them into.
    if (source && source->params)
        writeScreenUnits(*source->params, (registry ? registry->getDisplay() : DisplayInfo()).logPixelsX);
    const KVGraphicType type = source ? source->getGraphicType() : KVGRAPHIC_NONE;

    PicturePtr obtained;
    try {
        // A picture from GDI+ is kept as it is, even a bitmap: the loop below, with its
        // re-recording, runs only while nothing is obtained.
        if (source && registry && !source->isVector())
            obtained = registry->gdiplusLoader(source, width, height, background);
        if (registry) {
            const ExternalLoaderRegistry::LoaderList list = registry->getLoaders(type);
            for (size_t i = 0; source && !obtained && i < list.size(); ++i) {
                obtained = (registry->*list[i])(source);
                SHORT kind = PICTYPE_NONE;
                if (obtained && SUCCEEDED(obtained->get_Type(&kind)) && kind == PICTYPE_BITMAP)
                    obtained = bitmapPictureToEmf(std::move(obtained));
                // A bitmap whose re-recording failed also ends the loop: no later loader is asked,
                // and the placeholder follows.
                if (obtained || kind == PICTYPE_BITMAP)
                    break;
            }
        }
    } catch (...) {
        // A loader that fails by throwing ends the attempts; what was obtained is kept.
    }
    // Runs after the attempts, whether they returned or threw, because a loader may read the
    // temporary copy.
    if (source)
        source->releaseTempFile();

    if (!obtained) {
        if (!takesNoWarning(type)) {
            const KVGraphicError code = mimeType.starts_with("image/") ? KVERR_BROKEN : KVERR_UNKNOWN_FORMAT;
            KVError warning;
            if (KVGraphicFileInfo* info = source ? source->getFileInfo() : nullptr)
                info->makeGraphicError(warning, code);
            else
                KVGraphicFileInfo().makeGraphicError(warning, code);
            result->setError(warning);
        }
        obtained = type == KVGRAPHIC_PDF ? pdfPlaceholderPicture() : defaultPlaceholderPicture();
    }
    // This can still be null when the placeholder icon could not be made; the sizes are then 0 and
    // loadEMF throws.
    result->picture = std::move(obtained);
    return result;
}

KvoCommon::KVPtr<KVGraphicEMF> KVGraphicWinGDI::loadEMF(KVGraphicLoader* loader, const UnicodeString& uri,
                                                        const KVOParameters* params) const {
    if (!picture)
        throw KvoWin::_com_error(E_POINTER);
    SHORT kind = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    if (!loader || FAILED(picture->get_Type(&kind)) || kind != PICTYPE_ENHMETAFILE ||
        FAILED(picture->get_Handle(&handle)) || handle == 0)
        return nullptr;
    // The handle still belongs to the picture, so its bits are copied and nothing is deleted here.
    const std::vector<uint8_t> bytes = metafileBytes(reinterpret_cast<HENHMETAFILE>(handle));
    if (bytes.empty())
        return nullptr;
    KvoCommon::KVPtr<KVGraphicImage> image;
    try {
        image = loader->loadFromMemory(bytes.data(), unsigned(bytes.size()), uri, params);
    } catch (...) {
        return nullptr;
    }
    if (!image || !image->isA(TypeIds::KVGraphicEMF))
        return nullptr;
    return static_cast<KVGraphicEMF*>(image.get());
}

void KVGraphicWinGDI::terminateGdiplus() { unbindGdiplus(); }

PicturePtr KVGraphicWinGDI::defaultPlaceholderPicture() {
    // Each placeholder function has its own holder, as a holder keeps the first picture it makes.
    static PlaceholderHolder holder;
    return holder.get(kPlaceholderIcon);
}

PicturePtr KVGraphicWinGDI::pdfPlaceholderPicture() {
    static PlaceholderHolder holder;
    return holder.get(kPdfPlaceholderIcon);
}

PicturePtr KVGraphicWinGDI::iconPicture(int resource) {
    HICON icon = LoadIconA(getModuleInstance(), MAKEINTRESOURCEA(resource & 0xFFFF));
    if (!icon)
        return nullptr;
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = icon;
    PicturePtr picture;
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPicture, TRUE, picture.putVoid()))) {
        DestroyIcon(icon);
        return nullptr;
    }
    return picture;
}

PicturePtr KVGraphicWinGDI::bitmapPictureToEmf(PicturePtr bitmap) {
    if (!bitmap)
        return nullptr;
    OLE_XSIZE_HIMETRIC hmW = 0;
    OLE_YSIZE_HIMETRIC hmH = 0;
    bitmap->get_Width(&hmW);
    bitmap->get_Height(&hmH);
    // No reference device, file or frame is given: the recording follows the display, stays in
    // memory and gets its frame from what is drawn.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!dc)
        return nullptr;
    const int lx = GetDeviceCaps(dc, LOGPIXELSX);
    const int ly = GetDeviceCaps(dc, LOGPIXELSY);
    // 2540 HIMETRIC at 96 dpi become 2540 * 96 / 2540 = 96 pixels.
    const int pxW = MulDiv(hmW, lx, kHimetricPerInch);
    const int pxH = std::abs(MulDiv(hmH, ly, kHimetricPerInch));
    // A bitmap of no pixels (or a size beyond 32 bits) has nothing to record.
    if (pxW <= 0 || pxH <= 0) {
        // Even an unused recording must be closed to release its device context, and the resulting
        // metafile deleted.
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
        return nullptr;
    }
    // HIMETRIC y runs upward, so the source rectangle starts at the top edge hmH and extends by
    // -hmH.
    bitmap->Render(dc, 0, 0, pxW, pxH, 0, hmH, hmW, -hmH, nullptr);
    // The bitmap's pixels are in the recording now; dropping it early keeps one copy fewer.
    bitmap = nullptr;
    HENHMETAFILE recorded = CloseEnhMetaFile(dc);
    if (!recorded)
        return nullptr;
    std::vector<uint8_t> bytes = metafileBytes(recorded);
    DeleteEnhMetaFile(recorded);
    // fixRecordedHeader needs a whole header; this test also catches the empty result of a failed
    // copy.
    if (bytes.size() < sizeof(ENHMETAHEADER))
        return nullptr;
    fixRecordedHeader(bytes, pxW, pxH, lx, ly);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ENHMETAFILE;
    desc.emf.hemf = KvoWin::setEnhMetaFileBits(std::move(bytes));
    PicturePtr picture;
    // TRUE hands the metafile to the new picture; on failure it is still owned here and must be
    // deleted.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPicture, TRUE, picture.putVoid()))) {
        DeleteEnhMetaFile(desc.emf.hemf);
        return nullptr;
    }
    return picture;
}

}  // namespace KvoGraphic
