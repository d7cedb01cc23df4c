#pragma once
// What a device context is inside the stand-ins (the interface users see only HDC).
#include "win/WinDib.h"
#include "win/WinTypes.h"

namespace KvoWin {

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
    // destination rectangle; false where the device cannot draw. With a `mask` (1 bit per pixel,
    // rows as the bitmap's, each padded to four bytes), pixels whose mask bit is set are left
    // as they were: the transparent part of an icon.
    virtual bool stretchDib(const RECT&, const RECT&, const KvoWin::DibView&, KvoWin::ByteSpan) { return false; }

    KvoWin::DeviceCaps caps;
};
