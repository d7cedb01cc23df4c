#include "win/OlePicture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "win/ComObject.h"
#include "win/OlePictureObject.h"
#include "win/WinBytes.h"
#include "win/WinDeviceContext.h"
#include "win/WinDib.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"
#include "win/WinIcon.h"
#include "win/WinMetaFile.h"

namespace KvoWin {

namespace {

constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kLargestPlaceableExtent = 32767;

LONG himetric(int pixels, int dpi) { return MulDiv(pixels, kHimetricPerInch, dpi); }

// The extent between two frame edges; 0 when it does not fit in 32 bits.
LONG extent(LONG from, LONG to) {
    const int64_t size = int64_t(to) - from;
    return size < INT32_MIN || size > INT32_MAX ? 0 : LONG(size);
}

class OlePictureObject final : public ComObject<IPicture, IID_IPicture> {
public:
    OlePictureObject(const PICTDESC& desc, bool own, std::vector<uint8_t> original)
        : desc_(desc), own_(own), original_(std::move(original)) {
        const DeviceCaps device = referenceDevice();
        switch (desc.picType) {
        case PICTYPE_BITMAP: {
            const PackedDib* dib = bitmapDib(desc.bmp.hbitmap);
            width_ = himetric(dib->width(), device.logPixelsX);
            height_ = himetric(dib->height(), device.logPixelsY);
            break;
        }
        case PICTYPE_ICON: {
            const PackedDib* image = iconImage(desc.icon.hicon);
            width_ = himetric(image->width(), device.logPixelsX);
            height_ = himetric(image->height(), device.logPixelsY);
            break;
        }
        case PICTYPE_METAFILE:
            width_ = desc.wmf.xExt;
            height_ = desc.wmf.yExt;
            break;
        case PICTYPE_ENHMETAFILE: {
            ENHMETAHEADER header{};
            GetEnhMetaFileHeader(desc.emf.hemf, sizeof header, &header);
            width_ = extent(header.rclFrame.left, header.rclFrame.right);
            height_ = extent(header.rclFrame.top, header.rclFrame.bottom);
            break;
        }
        }
    }

    HRESULT get_Handle(OLE_HANDLE* handle) override {
        if (!handle)
            return E_POINTER;
        switch (desc_.picType) {
        case PICTYPE_BITMAP:
            *handle = reinterpret_cast<OLE_HANDLE>(desc_.bmp.hbitmap);
            break;
        case PICTYPE_METAFILE:
            *handle = reinterpret_cast<OLE_HANDLE>(desc_.wmf.hmeta);
            break;
        case PICTYPE_ICON:
            *handle = reinterpret_cast<OLE_HANDLE>(desc_.icon.hicon);
            break;
        default:
            *handle = reinterpret_cast<OLE_HANDLE>(desc_.emf.hemf);
        }
        return S_OK;
    }
    HRESULT get_hPal(OLE_HANDLE* palette) override {
        if (!palette)
            return E_POINTER;
        *palette = desc_.picType == PICTYPE_BITMAP ? reinterpret_cast<OLE_HANDLE>(desc_.bmp.hpal) : 0;
        return S_OK;
    }
    HRESULT get_Type(SHORT* type) override {
        if (!type)
            return E_POINTER;
        *type = SHORT(desc_.picType);
        return S_OK;
    }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (!width)
            return E_POINTER;
        *width = width_;
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (!height)
            return E_POINTER;
        *height = height_;
        return S_OK;
    }

    HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT*) override {
        const int64_t bottom = int64_t(ySrc) + cySrc;
        if (!dc || cySrc >= 0 || cxSrc <= 0 || width_ <= 0 || height_ <= 0 || bottom < 0 || bottom > INT32_MAX)
            return E_INVALIDARG;
        switch (desc_.picType) {
        case PICTYPE_BITMAP:
            return drawPixels(dc, x, y, cx, cy, xSrc, int(bottom), cxSrc, cySrc, *bitmapDib(desc_.bmp.hbitmap), {});
        case PICTYPE_ICON:
            return drawPixels(dc, x, y, cx, cy, xSrc, int(bottom), cxSrc, cySrc, *iconImage(desc_.icon.hicon),
                              *iconMask(desc_.icon.hicon));
        case PICTYPE_ENHMETAFILE: {
            // Where the whole picture lands when the source rectangle lands on the destination.
            const double perX = double(cx) / cxSrc;
            const double perY = double(cy) / -cySrc;
            const double left = x - xSrc * perX;
            const double top = y - (double(height_) - ySrc) * perY;
            const auto edge = [](double v) { return LONG(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX))); };
            const RECT whole{edge(left), edge(top), edge(left + width_ * perX), edge(top + height_ * perY)};
            return PlayEnhMetaFile(dc, desc_.emf.hemf, &whole) ? S_OK : E_FAIL;
        }
        default:
            return E_NOTIMPL;
        }
    }

    HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* written) override {
        if (!stream)
            return E_POINTER;
        const std::vector<uint8_t> bytes = saveMemCopy && !original_.empty() ? original_ : fileForm();
        if (bytes.empty() || bytes.size() > uint64_t(INT32_MAX))
            return E_FAIL;
        ULONG count = 0;
        const HRESULT hr = stream->Write(bytes.data(), ULONG(bytes.size()), &count);
        if (written)
            *written = LONG(count);
        return hr;
    }

private:
    // The HIMETRIC rectangle in the image's pixels, whose rows also count up from the bottom.
    HRESULT drawPixels(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, int bottom, LONG cxSrc, LONG cySrc,
                       const PackedDib& dib, ByteSpan mask) const {
        const int left = MulDiv(xSrc, dib.width(), width_);
        const int width = MulDiv(cxSrc, dib.width(), width_);
        const int lower = MulDiv(bottom, dib.height(), height_);
        const int rows = MulDiv(-cySrc, dib.height(), height_);
        RECT dest;
        RECT source;
        if (left < 0 || width < 0 || lower < 0 || rows < 0 || !makeRect(x, y, cx, cy, dest) ||
            !makeRect(left, lower, width, rows, source))
            return E_INVALIDARG;
        return dc->stretchDib(dest, source, dib.view(), mask) ? S_OK : E_FAIL;
    }

    ~OlePictureObject() override {
        if (own_)
            deletePictureHandle(desc_);
    }

    std::vector<uint8_t> fileForm() const {
        switch (desc_.picType) {
        case PICTYPE_BITMAP:
            return bitmapDib(desc_.bmp.hbitmap)->toBitmapFile();
        case PICTYPE_ICON:
            return iconToFile(desc_.icon.hicon);
        case PICTYPE_METAFILE:
            return placeableMetafile();
        default: {
            std::vector<uint8_t> bytes(GetEnhMetaFileBits(desc_.emf.hemf, 0, nullptr));
            GetEnhMetaFileBits(desc_.emf.hemf, UINT(bytes.size()), bytes.data());
            return bytes;
        }
        }
    }

    // The metafile behind a placeable header whose bounding box is the picture's size: in units
    // of 0.01 mm, or of a coarser unit where the size does not fit in 16 bits; never below one unit.
    std::vector<uint8_t> placeableMetafile() const {
        const LONG larger = std::max({width_, height_, LONG(1)});
        const int perInch =
            larger > kLargestPlaceableExtent ? std::max(1, MulDiv(kHimetricPerInch, kLargestPlaceableExtent, larger))
                                             : kHimetricPerInch;
        const auto extent = [perInch](LONG himetric) {
            return uint16_t(std::clamp(MulDiv(himetric, perInch, kHimetricPerInch), 1, int(kLargestPlaceableExtent)));
        };
        std::vector<uint8_t> out;
        putLE32(out, kPlaceableKey);
        putLE16(out, 0);  // no handle
        for (uint16_t v : {uint16_t(0), uint16_t(0), extent(width_), extent(height_)})
            putLE16(out, v);
        putLE16(out, uint16_t(perInch));
        putLE32(out, 0);
        uint16_t checksum = 0;
        for (size_t i = 0; i < out.size(); i += 2)
            checksum ^= uint16_t(out[i] | out[i + 1] << 8);
        putLE16(out, checksum);
        const size_t at = out.size();
        out.resize(at + GetMetaFileBitsEx(desc_.wmf.hmeta, 0, nullptr));
        GetMetaFileBitsEx(desc_.wmf.hmeta, UINT(out.size() - at), out.data() + at);
        return out;
    }

    PICTDESC desc_;
    bool own_;
    std::vector<uint8_t> original_;
    LONG width_ = 0;
    LONG height_ = 0;
};

bool hasHandle(const PICTDESC& desc) {
    switch (desc.picType) {
    case PICTYPE_BITMAP:
        return bitmapDib(desc.bmp.hbitmap) != nullptr;
    case PICTYPE_METAFILE:
        return desc.wmf.hmeta != nullptr;
    case PICTYPE_ICON:
        return iconImage(desc.icon.hicon) != nullptr;
    case PICTYPE_ENHMETAFILE:
        return desc.emf.hemf != nullptr;
    default:
        return false;
    }
}

}  // namespace

void deletePictureHandle(const PICTDESC& desc) {
    switch (desc.picType) {
    case PICTYPE_BITMAP:
        DeleteObject(desc.bmp.hbitmap);
        break;
    case PICTYPE_METAFILE:
        DeleteMetaFile(desc.wmf.hmeta);
        break;
    case PICTYPE_ICON:
        DestroyIcon(desc.icon.hicon);
        break;
    case PICTYPE_ENHMETAFILE:
        DeleteEnhMetaFile(desc.emf.hemf);
        break;
    }
}

HRESULT createPicture(const PICTDESC& desc, bool own, std::vector<uint8_t> original, REFIID riid, void** picture) {
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    if (desc.cbSizeofstruct != sizeof(PICTDESC) || !hasHandle(desc))
        return E_INVALIDARG;
    if (!(riid == IID_IUnknown || riid == IID_IPicture))
        return E_NOINTERFACE;
    auto* object = new (std::nothrow) OlePictureObject(desc, own, std::move(original));
    if (!object)
        return E_OUTOFMEMORY;
    *picture = static_cast<IPicture*>(object);
    return S_OK;
}

}  // namespace KvoWin

HRESULT OleCreatePictureIndirect(PICTDESC* desc, REFIID riid, BOOL own, void** picture) {
    if (!desc) {
        if (picture)
            *picture = nullptr;
        return E_INVALIDARG;
    }
    return KvoWin::createPicture(*desc, own != FALSE, {}, riid, picture);
}
