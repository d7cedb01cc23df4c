// The flat functions of the GDI+ stand-in, with C linkage: loading pictures from files and
// streams, their size, thumbnails, and saving them through the one encoder, Windows bitmap.
#include <filesystem>
#include <fstream>
#include <new>

#include "gdiplus/GpImage.h"
#include "graphicservice/GS_Decoders.h"

using namespace Gdiplus;

// C linkage keeps the plain names that callers link to or look up, and default visibility exports
// them even from a library built with hidden symbols.
#define KVO_GDIPLUS_API extern "C" __attribute__((visibility("default")))

namespace {

// The encoder's identifier and texts.
constexpr CLSID kBmpEncoder = {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID kBmpFormat = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// The order matters: GdipGetImageEncoders places these by index as codec name, format description,
// file name patterns and MIME type.
constexpr std::u16string_view kTexts[] = {u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"};

constexpr ULONG kReadChunk = 64 * 1024;

// The record plus each text with its terminator, in bytes. The texts take 19 + 4 + 18 + 10 = 51
// units, so 102 bytes follow the record. GdipGetImageEncoders writes exactly this much, so the two
// must change together.
UINT encoderListSize() {
    size_t size = sizeof(ImageCodecInfo);
    for (std::u16string_view text : kTexts)
        size += (text.size() + 1) * sizeof(char16_t);
    return UINT(size);
}

// Hands ownership to the caller, who gives the picture back through GdipDisposeImage. A null
// picture leaves *image null.
Status loaded(std::unique_ptr<GpImage> decoded, GpImage** image) {
    *image = decoded.release();
    return *image ? Ok : UnknownImageFormat;
}

}  // namespace

// No state is kept between calls, so the token is just a fixed nonzero value and shutdown has
// nothing to release.
KVO_GDIPLUS_API Status GdiplusStartup(uintptr_t* token, const void*, void*) {
    if (!token)
        return InvalidParameter;
    *token = 1;
    return Ok;
}

KVO_GDIPLUS_API void GdiplusShutdown(uintptr_t) {}

KVO_GDIPLUS_API Status GdipLoadImageFromFile(const char16_t* path, GpImage** image) {
    if (!path || !image)
        return InvalidParameter;
    *image = nullptr;
    const std::filesystem::path file{std::u16string(path)};
    std::error_code error;
    // The error_code form reports a missing file as a status instead of throwing through the C
    // interface.
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return FileNotFound;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kwgs::kMaxInputBytes)
        return UnknownImageFormat;
    try {
        std::vector<uint8_t> data(size);
        std::ifstream in(file, std::ios::binary);
        // A file that has become shorter since its size was taken fails here, because read needs
        // all the bytes.
        if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)))
            return FileNotFound;
        return loaded(KvoGdiplus::decodeImage(data), image);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

// Reads the rest of the stream, at most the graphic service's input limit.
KVO_GDIPLUS_API Status GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    if (!stream || !image)
        return InvalidParameter;
    *image = nullptr;
    try {
        std::vector<uint8_t> data;
        // Each round reads more or ends.
        for (;;) {
            const size_t at = data.size();
            // The limit is tested before each read, so the buffer can pass it by at most one chunk
            // before the stream is refused. A stream of exactly the limit still gets the read that
            // finds its end.
            if (at > kwgs::kMaxInputBytes)
                return UnknownImageFormat;
            data.resize(at + kReadChunk);
            ULONG read = 0;
            if (FAILED(stream->Read(data.data() + at, kReadChunk, &read)))
                return GenericError;
            // Cuts the buffer back to what arrived. A short read is not the end, only an empty one
            // is: 100000 bytes may come as 65536, 34464 and then 0.
            data.resize(at + read);
            if (read == 0)
                break;
        }
        return loaded(KvoGdiplus::decodeImage(data), image);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

// A null image is accepted, since deleting null does nothing.
KVO_GDIPLUS_API Status GdipDisposeImage(GpImage* image) {
    delete image;
    return Ok;
}

KVO_GDIPLUS_API Status GdipGetImageWidth(GpImage* image, UINT* width) {
    if (!image || !width)
        return InvalidParameter;
    *width = image->width;
    return Ok;
}

KVO_GDIPLUS_API Status GdipGetImageHeight(GpImage* image, UINT* height) {
    if (!image || !height)
        return InvalidParameter;
    *height = image->height;
    return Ok;
}

KVO_GDIPLUS_API Status GdipGetImageThumbnail(GpImage* image, UINT width, UINT height, GpImage** thumbnail,
                                            GetThumbnailImageAbort, void*) {
    // scaledImage divides by both target sizes and allocates for them, so zero and undecodable
    // sizes stop here.
    if (!image || !thumbnail || width == 0 || height == 0 || !kwgs::isDecodableSize(width, height))
        return InvalidParameter;
    *thumbnail = KvoGdiplus::scaledImage(*image, width, height).release();
    return *thumbnail ? Ok : OutOfMemory;
}

// The bitmap file at the stream's position: 32 bits per pixel for a picture with transparency,
// else 24.
KVO_GDIPLUS_API Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                                            const EncoderParameters*) {
    if (!image || !stream || !encoder || !(*encoder == kBmpEncoder))
        return InvalidParameter;
    try {
        const std::vector<uint8_t> header = KvoGdiplus::bitmapFileHeader(*image);
        ULONG written = 0;
        // The rows already have the layout of the file and go out unchanged behind the header. A
        // short write counts as failure, and what was written before it is not taken back.
        if (FAILED(stream->Write(header.data(), ULONG(header.size()), &written)) || written != header.size() ||
            FAILED(stream->Write(image->rows.data(), ULONG(image->rows.size()), &written)) ||
            written != image->rows.size())
            return GenericError;
        return Ok;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

KVO_GDIPLUS_API Status GdipGetImageEncodersSize(UINT* count, UINT* size) {
    if (!count || !size)
        return InvalidParameter;
    *count = 1;
    *size = encoderListSize();
    return Ok;
}

// The one encoder record, its texts behind it in the same buffer.
KVO_GDIPLUS_API Status GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    if (!encoders || count != 1)
        return InvalidParameter;
    if (size < encoderListSize())
        return InsufficientBuffer;
    // The texts start right behind the single record, and the record points at them, so those
    // pointers last only as long as the caller's buffer.
    auto* texts = reinterpret_cast<char16_t*>(encoders + 1);
    const char16_t* placed[std::size(kTexts)];
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        placed[i] = texts;
        texts = std::copy(kTexts[i].begin(), kTexts[i].end(), texts);
        *texts++ = u'\0';
    }
    *encoders = ImageCodecInfo{kBmpEncoder, kBmpFormat, placed[0], nullptr, placed[1], placed[2], placed[3],
                               0, 1, 0, 0, nullptr, nullptr};
    return Ok;
}
