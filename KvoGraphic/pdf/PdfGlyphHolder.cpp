/*
 * Files Type 3 glyph objects by font, then by code; a lookup adds no entry for an unknown font.
 */
#include "KvoGraphic/pdf/PdfGlyphHolder.h"

namespace KvoGraphic {

using KvoCommon::KVRCObject;

KVRCObject* PdfGlyphHolder::getType3Glyph(int32_t font, uint16_t code) const {
    const auto forFont = type3Glyphs_.find(font);
    if (forFont == type3Glyphs_.end())
        return nullptr;
    const auto it = forFont->second.find(code);
    return it == forFont->second.end() ? nullptr : it->second.get();
}

KVRCObject* PdfGlyphHolder::setType3Glyph(int32_t font, uint16_t code, KVRCObject* glyph) {
    if (glyph)
        type3Glyphs_[font].emplace(code, glyph);
    // After a duplicate store this may differ from the object getType3Glyph finds.
    return glyph;
}

}  // namespace KvoGraphic
