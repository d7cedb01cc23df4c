/*
 * Forwards calls to the private members of PdfExplorer, so that a test can feed one reader a few
 * bytes or look at an explorer's cached state directly. The methods are static and the struct
 * keeps nothing itself.
 */
#pragma once
// Reaches the private readers of PdfExplorer for the tests.
#include <istream>

#include "KvoGraphic/pdf/PdfExplorer.h"

namespace KvoGraphic {

struct PdfExplorerProbe {
    static FT_Face face(const PdfExplorer& explorer, int font) {
        return static_cast<FT_Face>(explorer.getFreeTypeFace(font));
    }
    // count() looks the font up without adding an entry, as operator[] would, so asking does not
    // alter the state under test.
    static bool hasCharset(const PdfExplorer& explorer, int font) { return explorer.cffCharsets_.count(font) != 0; }
    static bool hasFaceEntry(const PdfExplorer& explorer, int font) { return explorer.faces_.count(font) != 0; }
    static FT_Library library() { return PdfExplorer::freeTypeLibrary(); }
    static int32_t versionFlag(const PdfExplorer& explorer) { return explorer.versionFlag_; }
    static bool readCFFCharSet(std::istream& cff, PdfExplorer::CharsetRanges& ranges) {
        return PdfExplorer::readCFFCharSet(cff, ranges);
    }
    // p refers to the caller's own pointer, so a test can see how far it was moved.
    static KvoCommon::KVValue readCFFDictOperand(const uint8_t*& p, const uint8_t* end) {
        return PdfExplorer::readCFFDictOperand(p, end);
    }
    static bool readOutline(const FT_Outline& outline, PdfGlyphHolder::GLYPHINFO& glyph) {
        return PdfExplorer::readOutline(outline, glyph);
    }
    static uint16_t lookupCharset(const PdfExplorer::CharsetRanges& ranges, uint16_t cid) {
        return PdfExplorer::lookupCharset(ranges, cid);
    }
};

}  // namespace KvoGraphic
