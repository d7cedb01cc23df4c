#pragma once
#include <atomic>
#include <memory>

#include "common/KVLock.h"
#include "win/GdiplusFlat.h"

namespace KvoGraphic {

// The process-wide binding to the GDI+ module, which the library uses only when the host has
// loaded it already. The first attempt decides until unbindGdiplus allows another.
struct GdiplusBinding {
    std::atomic<bool> tried{false};
    HMODULE module = nullptr;
    std::unique_ptr<uint8_t[]> encoderList;
    UINT encoderCount = 0;
    KvoCommon::KVLock lock;
    const Gdiplus::ImageCodecInfo* bmpEncoder = nullptr;
    Gdiplus::GdipLoadImageFromStreamFn loadImageFromStream = nullptr;
    Gdiplus::GdipLoadImageFromFileFn loadImageFromFile = nullptr;
    Gdiplus::GdipDisposeImageFn disposeImage = nullptr;
    Gdiplus::GdipSaveImageToStreamFn saveImageToStream = nullptr;
    Gdiplus::GdipGetImageWidthFn getImageWidth = nullptr;
    Gdiplus::GdipGetImageHeightFn getImageHeight = nullptr;
    Gdiplus::GdipGetImageThumbnailFn getImageThumbnail = nullptr;
    Gdiplus::GdipGetImageEncodersSizeFn getImageEncodersSize = nullptr;
    Gdiplus::GdipGetImageEncodersFn getImageEncoders = nullptr;

    ~GdiplusBinding();
};

GdiplusBinding& gdiplusBinding();

// True when the module's nine entry points and its BMP encoder are available.
bool bindGdiplus();
// Releases the binding and allows a new attempt.
void unbindGdiplus();

}  // namespace KvoGraphic
