#pragma once
// The screen's device context, memory device contexts that draw into a selected bitmap, and
// device-dependent bitmaps read back as DIBs.
#include "win/WinDib.h"
#include "win/WinTypes.h"

struct HBRUSH__;
using HBRUSH = HBRUSH__*;

// The system colour index of window backgrounds; a brush value of index + 1 paints with it.
inline constexpr int COLOR_WINDOW = 5;
// The kind of object GetCurrentObject looks for.
inline constexpr UINT OBJ_BITMAP = 7;

// The desktop window: the screen, whose device context GetDC gives.
HWND GetDesktopWindow();
// The screen's device context for the desktop window or no window (the reference device); null
// for any other window. ReleaseDC frees it.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// A memory device context with the capabilities of `dc` (of the screen without one); it draws
// into the bitmap selected into it. DeleteDC frees it.
HDC CreateCompatibleDC(HDC dc);
// Selects `bitmap` into a memory context; the one selected before (null at first), or null when
// `dc` is no memory context.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// The bitmap selected into a memory context; null for other kinds or contexts.
HBITMAP GetCurrentObject(HDC dc, UINT kind);
// A bitmap of one plane of 16, 24 or 32 bits, cleared, with its rows from the bottom up; null
// for other formats, or sizes beyond the stand-ins' limit. `bits` must be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// Fills the rectangle of the selected bitmap with the colour of a system colour brush
// (COLOR_WINDOW + 1: white); 0 for other brushes.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// With `bits` null: fills info's header (biSize set by the caller) with the bitmap's format
// and size; otherwise copies `lines` rows from `start` into `bits` and the header with its
// colour masks (16 and 32 bits, BI_BITFIELDS) into `info`. The rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// Sets `lines` rows of a bitmap from `start` (rows counted from the bottom) to the DIB rows
// `bits` that `info` describes, converted to the bitmap's format (a DIB of the bitmap's own
// format and width is copied as it stands, its fourth byte included). The rows set; 0 when the
// DIB is not one of PackedDib's, its width is not the bitmap's, or `usage` is not DIB_RGB_COLORS.
// The device context is not used.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
