#pragma once
// The flat interface of the GDI+ module, as far as the library binds it at run time. The module is
// a shared object of the host's; its functions have C linkage.
#include "win/ComStream.h"

// The file name under which the module is looked for in the process.
inline constexpr const char* kGdiplusModuleName = "libkvogdiplus.so";

namespace Gdiplus {

enum Status : int {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    InsufficientBuffer = 5,
    FileNotFound = 10,
    UnknownImageFormat = 13,
};

// An encoder or decoder the module offers; the texts are UTF-16 and belong to the list.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const char16_t* CodecName;
    const char16_t* DllName;
    const char16_t* FormatDescription;
    const char16_t* FilenameExtension;
    const char16_t* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

struct EncoderParameters;
struct GpImage;

using GetThumbnailImageAbort = BOOL (*)(void* data);

using GdipLoadImageFromStreamFn = Status (*)(IStream* stream, GpImage** image);
using GdipLoadImageFromFileFn = Status (*)(const char16_t* path, GpImage** image);
using GdipDisposeImageFn = Status (*)(GpImage* image);
using GdipSaveImageToStreamFn = Status (*)(GpImage* image, IStream* stream, const CLSID* encoder,
                                           const EncoderParameters* parameters);
using GdipGetImageWidthFn = Status (*)(GpImage* image, UINT* width);
using GdipGetImageHeightFn = Status (*)(GpImage* image, UINT* height);
using GdipGetImageThumbnailFn = Status (*)(GpImage* image, UINT width, UINT height, GpImage** thumbnail,
                                           GetThumbnailImageAbort callback, void* data);
using GdipGetImageEncodersSizeFn = Status (*)(UINT* count, UINT* size);
using GdipGetImageEncodersFn = Status (*)(UINT count, UINT size, ImageCodecInfo* encoders);

// What the host calls to start and stop the module (the library itself never does): `token`
// receives the value GdiplusShutdown takes; input and output are not used here.
using GdiplusStartupFn = Status (*)(uintptr_t* token, const void* input, void* output);
using GdiplusShutdownFn = void (*)(uintptr_t token);

}  // namespace Gdiplus
