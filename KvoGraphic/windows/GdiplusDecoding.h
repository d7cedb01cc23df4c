#pragma once
// Decoding pixel pictures through the GDI+ module, when the host has loaded it: OLE pictures at
// a wanted size for the picture conversion, and 32-bit alpha bitmaps.
#include "common/KVColor.h"
#include "win/ComPtr.h"
#include "win/OlePicture.h"

namespace KvoGraphic {

class KVGraphicImage;

// The source decoded at width x height pixels (a thumbnail when both are smaller than the
// picture; 0 = its own size), fully transparent pixels in `background` and no transparency
// left; null when the module is not bound or cannot decode the source. A BMP without a wanted
// size gives null.
KvoWin::ComPtr<IPicture> gdiplusPicture(const KVGraphicImage* source, int width, int height,
                                        const KvoCommon::KVColor& background);

// A 32-bit bitmap of the picture at width x height (as gdiplusPicture), fully transparent pixels
// black, alpha kept; null when the module is not bound, the picture cannot be decoded, or it has
// no transparency (the module then writes 24 bits). The caller owns the bitmap.
HBITMAP gdiplusBitmapWithAlpha(KVGraphicImage* image, int width, int height);

}  // namespace KvoGraphic
