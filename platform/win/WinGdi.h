#pragma once
// Device contexts and their capabilities, and the integer scaling of the Windows interfaces.
#include "win/WinTypes.h"

// Indexes of GetDeviceCaps.
inline constexpr int HORZSIZE = 4;  // width in millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;  // width in pixels
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;  // logical dots per inch
inline constexpr int LOGPIXELSY = 90;

// A device context: "DISPLAY" gives the display's, which exists only once a test has set one
// (setDisplayForTesting): a library on Linux has no display of its own. Null otherwise.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode);
BOOL DeleteDC(HDC dc);
// A capability of the device (the indexes above); 0 for any other index or a null context.
int GetDeviceCaps(HDC dc, int index);

// number × numerator ÷ denominator in 64-bit arithmetic, rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Test hook: a display of 1920 x 1080 pixels at this logical resolution; 0, 0 removes it again.
void setDisplayForTesting(int logPixelsX, int logPixelsY);
