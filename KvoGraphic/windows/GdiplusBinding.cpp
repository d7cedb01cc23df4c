/*
 * Finds GDI+ functions at run time and keeps them, with the BMP encoder, in one static object for
 * the process. bindGdiplus fills it under a lock and records the attempt, successful or not, so
 * later calls return at once. A partial binding is released again, so a non-null module after an
 * attempt means everything was found. Callers must bind successfully before using the function
 * pointers.
 */
#include "KvoGraphic/windows/GdiplusBinding.h"

#include <new>
#include <string_view>

#include "win/WinModule.h"

namespace KvoGraphic {

namespace {

template <class Fn>
bool lookUp(HMODULE module, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(GetProcAddress(module, name));
    return out != nullptr;
}

bool lookUpAll(GdiplusBinding& b) {
    return lookUp(b.module, "GdipLoadImageFromStream", b.loadImageFromStream) &&
           lookUp(b.module, "GdipLoadImageFromFile", b.loadImageFromFile) &&
           lookUp(b.module, "GdipDisposeImage", b.disposeImage) &&
           lookUp(b.module, "GdipSaveImageToStream", b.saveImageToStream) &&
           lookUp(b.module, "GdipGetImageWidth", b.getImageWidth) &&
           lookUp(b.module, "GdipGetImageHeight", b.getImageHeight) &&
           lookUp(b.module, "GdipGetImageThumbnail", b.getImageThumbnail) &&
           lookUp(b.module, "GdipGetImageEncodersSize", b.getImageEncodersSize) &&
           lookUp(b.module, "GdipGetImageEncoders", b.getImageEncoders);
}

// The module's encoder list, and in it the first encoder whose media type is exactly "image/bmp".
bool readEncoders(GdiplusBinding& b) {
    UINT size = 0;
    // The 64-bit product cannot overflow, and the comparison keeps the loop below inside the
    // buffer for every counted entry.
    if (b.getImageEncodersSize(&b.encoderCount, &size) != Gdiplus::Ok ||
        uint64_t(b.encoderCount) * sizeof(Gdiplus::ImageCodecInfo) > size)
        return false;
    b.encoderList.reset(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!b.encoderList ||
        b.getImageEncoders(b.encoderCount, size, reinterpret_cast<Gdiplus::ImageCodecInfo*>(b.encoderList.get())) !=
            Gdiplus::Ok)
        return false;
    const auto* encoders = reinterpret_cast<const Gdiplus::ImageCodecInfo*>(b.encoderList.get());
    for (UINT i = 0; i < b.encoderCount; ++i)
        if (encoders[i].MimeType && std::u16string_view(encoders[i].MimeType) == u"image/bmp") {
            // Points into encoderList, so it is valid only as long as that buffer.
            b.bmpEncoder = &encoders[i];
            return true;
        }
    return false;
}

// Function pointers keep their old values, so module alone tells whether the binding is usable.
void release(GdiplusBinding& b) {
    if (b.module)
        FreeLibrary(b.module);
    b.module = nullptr;
    b.encoderList.reset();
    b.bmpEncoder = nullptr;
}

}  // namespace

GdiplusBinding::~GdiplusBinding() { release(*this); }

GdiplusBinding& gdiplusBinding() {
    static GdiplusBinding binding;
    return binding;
}

bool bindGdiplus() {
    GdiplusBinding& b = gdiplusBinding();
    if (b.tried.load())
        return b.module != nullptr;
    KvoCommon::KVMutex hold(b.lock);
    // Another thread may have finished the attempt while this one waited for the lock.
    if (b.tried.load())
        return b.module != nullptr;
    bool bound = false;
    // GetModuleHandleA takes no reference; LoadLibraryA adds the one that release gives back.
    if (GetModuleHandleA(kGdiplusModuleName) && (b.module = LoadLibraryA(kGdiplusModuleName))) {
        bound = lookUpAll(b) && readEncoders(b);
        if (!bound)
            release(b);
    }
    // Set last, so that a thread which skips the lock finds the outcome complete.
    b.tried.store(true);
    return bound;
}

void unbindGdiplus() {
    GdiplusBinding& b = gdiplusBinding();
    KvoCommon::KVMutex hold(b.lock);
    release(b);
    b.tried.store(false);
}

}  // namespace KvoGraphic
