#pragma once
// What a device context is inside the stand-ins (the interface users see only HDC).
#include "win/WinTypes.h"

namespace KvoWin {

class PackedDib;

// The capabilities of a device.
struct DeviceCaps {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int widthPixels = 1920;
    int heightPixels = 1080;
    int widthMm = 508;
    int heightMm = 286;
    int bitsPixel = 32;
    int planes = 1;
};

// The reference device of drawings that name none: the display that a test has set, otherwise
// one of 96 dots per inch.
DeviceCaps referenceDevice();

}  // namespace KvoWin

struct HDC__ {
    explicit HDC__(const KvoWin::DeviceCaps& c) : caps(c) {}
    virtual ~HDC__() = default;
    HDC__(const HDC__&) = delete;
    HDC__& operator=(const HDC__&) = delete;

    // Draws the source rectangle of a bitmap (pixels, origin at the bitmap's lower left) into the
    // destination rectangle; false where the device cannot draw.
    virtual bool stretchDib(const RECT&, const RECT&, const KvoWin::PackedDib&) { return false; }

    KvoWin::DeviceCaps caps;
};
