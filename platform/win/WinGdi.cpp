/*
 * Answers questions about a device's size and resolution, and provides the rounding arithmetic for
 * them. The display is two shared atomics set by setDisplayForTesting. CreateDCA needs both to be
 * positive, while referenceDevice falls back to 96 dots per inch, so a recording can be made
 * without a display.
 */
#include <atomic>
#include <cstring>
#include <limits>

#include "win/WinDeviceContext.h"
#include "win/WinGdi.h"
#include "win/WinHandle.h"

namespace {

constexpr int kDefaultDpi = 96;

// The logical resolution of the display a test has set, 0 while there is none.
std::atomic<int> displayX{0};
std::atomic<int> displayY{0};

// Derives millimetres as pixels x 25.4 / dpi, kept in integers by scaling both sides by 10: 1920
// pixels at 96 dpi give 1920 x 254 / 960 = 508. Both resolutions must be positive.
KvoWin::DeviceCaps deviceAt(int x, int y) {
    KvoWin::DeviceCaps caps;
    caps.logPixelsX = x;
    caps.logPixelsY = y;
    caps.widthMm = MulDiv(caps.widthPixels, 254, 10 * x);
    caps.heightMm = MulDiv(caps.heightPixels, 254, 10 * y);
    return caps;
}

}  // namespace

namespace KvoWin {

DeviceCaps referenceDevice() {
    const int x = displayX.load();
    const int y = displayY.load();
    return x > 0 && y > 0 ? deviceAt(x, y) : deviceAt(kDefaultDpi, kDefaultDpi);
}

}  // namespace KvoWin

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    // The name must match exactly, including case.
    if (!driver || std::strcmp(driver, "DISPLAY") != 0 || displayX.load() <= 0 || displayY.load() <= 0)
        return nullptr;
    return new HDC__(KvoWin::referenceDevice());
}

BOOL DeleteDC(HDC dc) { return KvoWin::deleteHandle(dc); }

int GetDeviceCaps(HDC dc, int index) {
    if (!dc)
        return 0;
    const KvoWin::DeviceCaps& c = dc->caps;
    switch (index) {
    case HORZSIZE:
        return c.widthMm;
    case VERTSIZE:
        return c.heightMm;
    case HORZRES:
        return c.widthPixels;
    case VERTRES:
        return c.heightPixels;
    case BITSPIXEL:
        return c.bitsPixel;
    case PLANES:
        return c.planes;
    case LOGPIXELSX:
        return c.logPixelsX;
    case LOGPIXELSY:
        return c.logPixelsY;
    default:
        return 0;
    }
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t(number) * numerator;
    // Works on magnitudes and restores the sign afterwards, so halves round away from zero on both
    // sides: -7 x 1 / 2 gives (7 + 1) / 2 = 4, then -4. Widening before negating keeps the
    // smallest int from overflowing.
    const int64_t magnitude = (product < 0 ? -product : product) + (denominator < 0 ? -int64_t(denominator) : denominator) / 2;
    const int64_t quotient = magnitude / (denominator < 0 ? -int64_t(denominator) : denominator);
    const int64_t result = ((product < 0) != (denominator < 0)) ? -quotient : quotient;
    // The -1 for failure is also a possible true result, so callers cannot tell the two apart by
    // value.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}

void setDisplayForTesting(int logPixelsX, int logPixelsY) {
    displayX.store(logPixelsX > 0 ? logPixelsX : 0);
    displayY.store(logPixelsY > 0 ? logPixelsY : 0);
}
