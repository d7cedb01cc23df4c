#include "KvoGraphic/windows/GdiplusDecoding.h"

#include <string>

#include "KvoGraphic/KVGraphicImage.h"
#include "KvoGraphic/StreamState.h"
#include "KvoGraphic/windows/GdiplusBinding.h"
#include "common/KVUri.h"
#include "win/WinGdi.h"
#include "win/WinGlobal.h"
#include "win/WinMemoryDC.h"

namespace KvoGraphic {

namespace {

using KvoCommon::KVByteView;
using KvoCommon::KVUri;
using Gdiplus::GpImage;

// Fields of the Windows bitmap file the BMP encoder writes.
constexpr uint64_t kFileSizeField = 2;
constexpr uint64_t kPixelOffsetField = 10;
constexpr uint64_t kInfoHeaderOffset = 14;
constexpr uint64_t kWidthField = 18;
constexpr uint64_t kHeightField = 22;
constexpr uint64_t kPlanesField = 26;
constexpr uint64_t kBitCountField = 28;
constexpr uint64_t kImageSizeField = 34;
constexpr uint64_t kFirstPixel = 54;

// A GDI+ image, disposed with its holder.
class Image {
public:
    Image() = default;
    ~Image() { reset(); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    GpImage** put() {
        reset();
        return &image_;
    }
    GpImage* get() const { return image_; }
    explicit operator bool() const { return image_ != nullptr; }
    void reset(GpImage* other = nullptr) {
        if (image_)
            gdiplusBinding().disposeImage(image_);
        image_ = other;
    }
    GpImage* release() { return std::exchange(image_, nullptr); }

private:
    GpImage* image_ = nullptr;
};

std::u16string utf16(const UnicodeString& text) { return std::u16string(text.getBuffer(), size_t(text.length())); }

// The source's bytes in a COM stream over global memory that frees them with the stream; null
// when the stream cannot be measured or memory is short.
KvoWin::ComPtr<IStream> sourceStream(const KVGraphicImage* source) {
    std::istream* in = source->getLocalStream();
    if (!in)
        return nullptr;
    rewindStream(*in);
    in->seekg(0, std::ios::end);
    const std::streamoff length = in->tellg();
    in->seekg(0, std::ios::beg);
    if (length < 0 || !*in)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, size_t(length));
    if (!block)
        return nullptr;
    in->read(static_cast<char*>(GlobalLock(block)), length);
    GlobalUnlock(block);
    KvoWin::ComPtr<IStream> stream;
    if (in->gcount() != length || FAILED(CreateStreamOnHGlobal(block, TRUE, stream.put()))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

// The source as a GDI+ image: from its temporary copy, its local file, or its data.
void loadSource(const KVGraphicImage* source, Image& image) {
    const GdiplusBinding& b = gdiplusBinding();
    const UnicodeString temp = source->getTempFileName();
    if (!temp.isEmpty()) {
        b.loadImageFromFile(utf16(temp).c_str(), image.put());
        return;
    }
    KVUri uri(source->getOrgFileName(), KVUri::TEXT_KIND);
    uri.removeFragment();
    if (!uri.isEmpty() && uri.isFile()) {
        b.loadImageFromFile(utf16(uri.getLocalPath()).c_str(), image.put());
        return;
    }
    if (const KvoWin::ComPtr<IStream> stream = sourceStream(source))
        b.loadImageFromStream(stream.get(), image.put());
}

bool wantsThumbnail(UINT w, UINT h, int width, int height) {
    return width != 0 && w > UINT(width) && height != 0 && h > UINT(height);
}

// Replaces the image by its thumbnail of width x height; a failed thumbnail keeps the image.
void thumbnail(Image& image, int width, int height) {
    Image small;
    if (gdiplusBinding().getImageThumbnail(image.get(), UINT(width), UINT(height), small.put(), nullptr, nullptr) ==
        Gdiplus::Ok)
        image.reset(small.release());
}

// The image saved as a bitmap file into the stream from its start; the stream ends where the
// file does.
bool saveBitmap(GpImage* image, IStream* stream) {
    const GdiplusBinding& b = gdiplusBinding();
    uint64_t end = 0;
    return stream->Seek(0, STREAM_SEEK_SET, nullptr) == S_OK &&
           b.saveImageToStream(image, stream, &b.bmpEncoder->Clsid, nullptr) == Gdiplus::Ok &&
           SUCCEEDED(stream->Seek(0, STREAM_SEEK_CUR, &end)) && SUCCEEDED(stream->SetSize(end)) &&
           SUCCEEDED(stream->Seek(0, STREAM_SEEK_SET, nullptr));
}

// The source loaded, thumbnailed when wanted (`thumbnails` false leaves that to the caller) and
// saved as a bitmap file into a new stream; its size in w, h. Null when any step fails.
KvoWin::ComPtr<IStream> encodedSource(const KVGraphicImage* source, int width, int height, bool thumbnails,
                                      UINT& w, UINT& h) {
    if (!bindGdiplus())
        return nullptr;
    const GdiplusBinding& b = gdiplusBinding();
    Image image;
    loadSource(source, image);
    if (!image || b.getImageWidth(image.get(), &w) != Gdiplus::Ok || b.getImageHeight(image.get(), &h) != Gdiplus::Ok)
        return nullptr;
    if (thumbnails && wantsThumbnail(w, h, width, height)) {
        thumbnail(image, width, height);
        b.getImageWidth(image.get(), &w);
        b.getImageHeight(image.get(), &h);
    }
    KvoWin::ComPtr<IStream> stream;
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, size_t(w) * h * 4);
    if (!block || FAILED(CreateStreamOnHGlobal(block, TRUE, stream.put()))) {
        GlobalFree(block);
        return nullptr;
    }
    return saveBitmap(image.get(), stream.get()) ? stream : nullptr;
}

// The JPEG rule: the thumbnail is made from the full-size bitmap just written, which it replaces.
void thumbnailFromBitmap(IStream* stream, int width, int height) {
    const GdiplusBinding& b = gdiplusBinding();
    Image full;
    if (b.loadImageFromStream(stream, full.put()) == Gdiplus::Ok && full) {
        Image small;
        if (b.getImageThumbnail(full.get(), UINT(width), UINT(height), small.put(), nullptr, nullptr) == Gdiplus::Ok) {
            full.reset();
            stream->SetSize(uint64_t(width) * height * 4);
            saveBitmap(small.get(), stream);
        }
    }
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
}

// The pixels of a 32-bit bitmap file in its block: the image size (or the file size less the
// pixel offset) from offset 54, as far as the block holds them. Empty for other bit counts.
std::span<uint8_t> alphaPixels(IStream* stream) {
    HGLOBAL block = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &block)))
        return {};
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const uint64_t size = GlobalSize(block);
    const KVByteView r(std::span<const uint8_t>(bytes, size));
    if (r.le16(kBitCountField) != 32 || size < kFirstPixel)
        return {};
    const uint64_t stated = r.le32(kImageSizeField);
    const uint64_t n = stated ? stated : uint64_t(r.le32(kFileSizeField)) - std::min<uint64_t>(r.le32(kFileSizeField), r.le32(kPixelOffsetField));
    return std::span<uint8_t>(bytes + kFirstPixel, std::min(n, size - kFirstPixel) / 4 * 4);
}

}  // namespace

KvoWin::ComPtr<IPicture> gdiplusPicture(const KVGraphicImage* source, int width, int height,
                                        const KvoCommon::KVColor& background) {
    if ((width == 0 || height == 0) && source->getGraphicType() == KVGRAPHIC_BMP)
        return nullptr;
    const bool jpeg = source->getGraphicType() == KVGRAPHIC_JPEG;
    UINT w = 0;
    UINT h = 0;
    const KvoWin::ComPtr<IStream> stream = encodedSource(source, width, height, !jpeg, w, h);
    if (!stream)
        return nullptr;
    if (jpeg && wantsThumbnail(w, h, width, height))
        thumbnailFromBitmap(stream.get(), width, height);
    if (source->hasTransparent() || source->hasAlpha()) {
        // Fully transparent pixels take the background; no pixel keeps transparency.
        const std::span<uint8_t> pixels = alphaPixels(stream.get());
        for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
            if (pixels[i + 3] == 0) {
                pixels[i] = background.getBlue();
                pixels[i + 1] = background.getGreen();
                pixels[i + 2] = background.getRed();
            } else {
                pixels[i + 3] = 0;
            }
        }
    }
    KvoWin::ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.get(), 0, TRUE, IID_IPicture, picture.putVoid())))
        return nullptr;
    return picture;
}

HBITMAP gdiplusBitmapWithAlpha(KVGraphicImage* image, int width, int height) {
    UINT w = 0;
    UINT h = 0;
    const KvoWin::ComPtr<IStream> stream = encodedSource(image, width, height, true, w, h);
    if (!stream)
        return nullptr;
    const std::span<uint8_t> pixels = alphaPixels(stream.get());
    if (pixels.empty())
        return nullptr;
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(stream.get(), &block);
    const auto* file = static_cast<const uint8_t*>(GlobalLock(block));
    const KVByteView r(std::span<const uint8_t>(file, GlobalSize(block)));
    const std::vector<uint32_t> info = KvoWin::alignedBitmapInfo(r, kInfoHeaderOffset);
    const auto layout = info.empty() ? std::nullopt : KvoWin::dibLayout(KvoWin::asBitmapInfo(info)->bmiHeader);
    const uint64_t offset = r.le32(kPixelOffsetField);
    // The rows must lie inside the block before SetDIBits reads them.
    if (!layout || !r.has(offset, layout->imageBytes))
        return nullptr;
    HBITMAP bitmap = CreateBitmap(r.sle32(kWidthField), r.sle32(kHeightField), r.le16(kPlanesField), 32, nullptr);
    if (!bitmap)
        return nullptr;
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4)
        if (pixels[i + 3] == 0)
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
    HDC screen = GetDC(nullptr);
    const int rows =
        SetDIBits(screen, bitmap, 0, UINT(r.le32(kHeightField)), file + offset, KvoWin::asBitmapInfo(info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows == 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace KvoGraphic
