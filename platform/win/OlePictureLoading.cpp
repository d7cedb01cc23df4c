// Loading OLE pictures from picture data: the formats OLE picture loading reads, told apart by
// their leading bytes. JPEG and GIF pictures are decoded with the graphic service's decoders.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <new>
#include <string>

#include "graphicservice/GS_Decoders.h"
#include "win/OlePicture.h"
#include "win/OlePictureObject.h"
#include "win/WinBytes.h"
#include "win/WinDib.h"
#include "win/WinEnhMetaFile.h"
#include "win/WinGdi.h"
#include "win/WinIcon.h"
#include "win/WinLimits.h"
#include "win/WinMetaFile.h"

namespace KvoWin {

namespace {

constexpr uint64_t kPlaceableHeaderBytes = 22;
constexpr int kHimetricPerInch = 2540;
constexpr ULONG kReadChunk = 64 * 1024;

// A decoded JPEG or GIF picture as a bitmap of its own depth (CMYK becomes true colour).
std::optional<PackedDib> rasterToDib(const kwgs::GS_RasterImage* raster) {
    if (!raster)
        return std::nullopt;
    int format = kwgs::GS_OUT_BMP_RGB;
    if (raster->Gtype() == kwgs::GS_GRAY)
        format = kwgs::GS_OUT_BMP_GRAY;
    else if (raster->Gtype() == kwgs::GS_PALETTE)
        format = kwgs::GS_OUT_BMP_PALETTE;
    else if (raster->Gtype() == kwgs::GS_BILEVEL)
        format = kwgs::GS_OUT_BMP_BILEVEL;
    std::ostringstream out;
    if (!raster->Write(out, format, 0))
        return std::nullopt;
    const std::string file = out.str();
    return PackedDib::fromBitmapFile(ByteSpan(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
}

bool bitmapDesc(std::optional<PackedDib> dib, PICTDESC& desc) {
    if (!dib)
        return false;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = createBitmap(std::move(*dib));
    desc.bmp.hpal = nullptr;
    return desc.bmp.hbitmap != nullptr;
}

// A placeable metafile: its bounding box and units per inch give the picture's size, which must
// come to at least 0.01 mm each way.
bool metafileDesc(const KVByteView& r, PICTDESC& desc) {
    const int width = std::abs(r.sle16(10) - r.sle16(6));
    const int height = std::abs(r.sle16(12) - r.sle16(8));
    const uint16_t perInch = r.le16(14);
    if (perInch == 0)
        return false;
    desc.wmf.xExt = MulDiv(width, kHimetricPerInch, perInch);
    desc.wmf.yExt = MulDiv(height, kHimetricPerInch, perInch);
    if (desc.wmf.xExt <= 0 || desc.wmf.yExt <= 0)
        return false;
    const ByteSpan metafile = r.sub(kPlaceableHeaderBytes);
    desc.picType = PICTYPE_METAFILE;
    desc.wmf.hmeta = SetMetaFileBitsEx(UINT(metafile.size()), metafile.data());
    return desc.wmf.hmeta != nullptr;
}

// The picture of `data`; CTL_E_INVALIDPICTURE for data of no format it reads, and for damaged
// data. Bitmaps and enhanced metafiles take the memory of `data` over; JPEG and GIF pictures,
// which become bitmaps, keep their data for saving; the other handles hold a copy of what they
// were made from.
HRESULT loadPictureData(std::vector<uint8_t> data, REFIID riid, void** picture) {
    const KVByteView r(data);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(PICTDESC);
    bool made = false;
    std::vector<uint8_t> original;
    if (r.u8(0) == 'B' && r.u8(1) == 'M') {
        made = bitmapDesc(PackedDib::fromBitmapFile(std::move(data)), desc);
    } else if (r.le32(0) == kPlaceableKey) {
        made = metafileDesc(r, desc);
    } else if (r.le32(0) == EMR_HEADER) {
        desc.picType = PICTYPE_ENHMETAFILE;
        desc.emf.hemf = setEnhMetaFileBits(std::move(data));
        made = desc.emf.hemf != nullptr;
    } else if (r.le16(0) == 0 && r.le16(2) == 1) {
        desc.picType = PICTYPE_ICON;
        desc.icon.hicon = createIconFromFile(data);
        made = desc.icon.hicon != nullptr;
    } else if (r.u8(0) == 0xFF && r.u8(1) == 0xD8 && r.u8(2) == 0xFF) {
        made = bitmapDesc(rasterToDib(kwgs::decodeJpeg(data).get()), desc);
        original = std::move(data);
    } else if (r.u8(0) == 'G' && r.u8(1) == 'I' && r.u8(2) == 'F' && r.u8(3) == '8') {
        made = bitmapDesc(rasterToDib(kwgs::decodeGif(data).get()), desc);
        original = std::move(data);
    }
    if (!made)
        return CTL_E_INVALIDPICTURE;
    const HRESULT hr = createPicture(desc, true, std::move(original), riid, picture);
    if (FAILED(hr))
        deletePictureHandle(desc);
    return hr;
}

// The next `size` bytes of the stream, or all of the rest when `size` is 0 or less; false when
// the stream fails or holds more than kMaxPictureBytes.
bool readStream(IStream* stream, LONG size, std::vector<uint8_t>& out) {
    uint64_t wanted = size > 0 ? uint64_t(size) : kMaxPictureBytes + 1;
    if (size > 0 && wanted > kMaxPictureBytes)
        return false;
    // A stream that tells its length is read into a buffer of that size, made at once.
    uint64_t here = 0;
    uint64_t end = 0;
    if (SUCCEEDED(stream->Seek(0, STREAM_SEEK_CUR, &here)) && SUCCEEDED(stream->Seek(0, STREAM_SEEK_END, &end)) &&
        SUCCEEDED(stream->Seek(int64_t(here), STREAM_SEEK_SET, nullptr)) && end >= here) {
        wanted = std::min(wanted, end - here);
        out.reserve(size_t(wanted));
    }
    // Each round reads more or ends.
    while (out.size() < wanted) {
        const size_t at = out.size();
        const auto chunk = ULONG(std::min<uint64_t>(kReadChunk, wanted - at));
        out.resize(at + chunk);
        ULONG read = 0;
        if (FAILED(stream->Read(out.data() + at, chunk, &read)))
            return false;
        out.resize(at + read);
        if (read == 0)
            break;
    }
    return out.size() <= kMaxPictureBytes;
}

// The checks both loading calls begin with, `read` to get the data, and the picture of it.
template <class Read>
HRESULT loadWith(bool hasSource, REFIID riid, void** picture, Read read) {
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    if (!hasSource)
        return E_INVALIDARG;
    if (!(riid == IID_IUnknown || riid == IID_IPicture))
        return E_NOINTERFACE;
    try {
        std::vector<uint8_t> data;
        const HRESULT hr = read(data);
        return FAILED(hr) ? hr : loadPictureData(std::move(data), riid, picture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

}  // namespace KvoWin

HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL, REFIID riid, void** picture) {
    return KvoWin::loadWith(stream != nullptr, riid, picture, [&](std::vector<uint8_t>& data) {
        return KvoWin::readStream(stream, size, data) ? S_OK : CTL_E_INVALIDPICTURE;
    });
}

HRESULT OleLoadPicturePath(LPOLESTR path, IUnknown*, DWORD, OLE_COLOR, REFIID riid, void** picture) {
    return KvoWin::loadWith(path != nullptr, riid, picture, [&](std::vector<uint8_t>& data) {
        const std::filesystem::path file{std::u16string(path)};
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(file, error);
        if (error || size > KvoWin::kMaxPictureBytes)
            return CTL_E_PATHFILEACCESSERROR;
        std::ifstream in(file, std::ios::binary);
        data.resize(size);
        return in && in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)) ? S_OK
                                                                                          : CTL_E_PATHFILEACCESSERROR;
    });
}
