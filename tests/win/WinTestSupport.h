#pragma once
// Helpers of the Windows stand-in tests: picture data built by code, OLE picture loading from
// bytes, and the facts of a picture.
#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

#include "win/ComPtr.h"
#include "win/ComStream.h"
#include "win/OlePicture.h"
#include "win/WinBytes.h"
#include "win/WinGlobal.h"

namespace wintest {

using PicturePtr = KvoWin::ComPtr<IPicture>;

// A bottom-up 24-bit Windows bitmap file whose pixels are all `bgr` (blue, green, red).
inline std::vector<uint8_t> bitmapFile(int32_t width, int32_t height, uint32_t bgr = 0x102030) {
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    const auto image = uint32_t(stride * size_t(height));
    std::vector<uint8_t> file{'B', 'M'};
    for (uint32_t v : {54 + image, 0u, 54u, 40u, uint32_t(width), uint32_t(height)})
        KvoWin::putLE32(file, v);
    KvoWin::putLE16(file, 1);
    KvoWin::putLE16(file, 24);
    for (uint32_t v : {0u, image, 3780u, 3780u, 0u, 0u})
        KvoWin::putLE32(file, v);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                file.push_back(uint8_t(bgr >> (16 - 8 * c)));
        file.resize(file.size() + stride - size_t(width) * 3);
    }
    return file;
}

// A COM stream over a copy of `data`, at its start.
inline KvoWin::ComPtr<IStream> streamOf(const std::vector<uint8_t>& data) {
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, data.size());
    std::copy(data.begin(), data.end(), static_cast<uint8_t*>(GlobalLock(block)));
    KvoWin::ComPtr<IStream> stream;
    CreateStreamOnHGlobal(block, TRUE, stream.put());
    return stream;
}

// OleLoadPicture of the whole of `data`; its result code in `hr`.
inline PicturePtr loadPicture(const std::vector<uint8_t>& data, HRESULT* hr = nullptr) {
    PicturePtr picture;
    const HRESULT result = OleLoadPicture(streamOf(data).get(), LONG(data.size()), TRUE, IID_IPicture, picture.putVoid());
    if (hr)
        *hr = result;
    return picture;
}

struct PictureFacts {
    SHORT type = PICTYPE_NONE;
    LONG width = 0;   // HIMETRIC
    LONG height = 0;
};

inline PictureFacts factsOf(IPicture* picture) {
    PictureFacts f;
    if (picture) {
        picture->get_Type(&f.type);
        picture->get_Width(&f.width);
        picture->get_Height(&f.height);
    }
    return f;
}

// The bytes a picture saves.
inline std::vector<uint8_t> savedBytes(IPicture* picture, BOOL saveMemCopy) {
    KvoWin::ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    LONG written = 0;
    if (FAILED(picture->SaveAsFile(stream.get(), saveMemCopy, &written)))
        return {};
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(stream.get(), &block);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    return std::vector<uint8_t>(bytes, bytes + written);
}

}  // namespace wintest
