/*
 * Turns one font of the workbook into element attributes, converting the height, the palette index
 * and the coded values on the way. CFontX::trigger calls it on a handler that it has just made.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/CFont.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

// The attributes that a font of the workbook gives.
constexpr size_t kFontAttributes = 11;

}  // namespace

void CFont::fill(uint16_t ifont, const KvoGraphicVexum::BiffRecord& workbook) {
    CMultiTypeContainers& attributes = getAttributes();
    attributes.reserve(kFontAttributes);
    attributes.set(static_cast<unsigned int>(ifont), "index");
    const KvoGraphicVexum::XlsFont* font = nullptr;
    workbook.getFontRecord(ifont, &font);
    if (!font)
        return;
    // The workbook keeps the height in twentieths of a point, so a stored 200 becomes 10.
    attributes.set(KvoCommon::KVLength(static_cast<float>(font->height * 0.05)), "dyheight");
    attributes.set(workbook.getPaletteRGB(font->colorIndex), "rgb");
    attributes.set(static_cast<unsigned short>(font->weight), "bls");
    attributes.set(MapValue("font", "sss", font->escapement), "sss");
    attributes.set(MapValue("font", "uls", font->underline), "uls");
    attributes.set(static_cast<unsigned short>(font->family), "bfamily");
    attributes.set(static_cast<unsigned short>(font->charset), "bcharset");
    attributes.set(font->name, "rgch");
    // The options are a bit field: bit 1 is italic and bit 3 is strikeout, so 0x000A sets both
    // attributes.
    attributes.set((font->options & 0x0002) != 0, "fitalic");
    attributes.set((font->options & 0x0008) != 0, "fstrikeout");
}

}  // namespace Vexum
