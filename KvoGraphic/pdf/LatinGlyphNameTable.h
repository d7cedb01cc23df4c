#pragma once
#include <cstdint>

namespace KvoGraphic {

// A glyph of the PDF Latin character set with its codes in MacRomanEncoding and WinAnsiEncoding
// (0 where the encoding lacks it).
struct LatinGlyphName {
    const char* name;
    uint16_t macRoman;
    uint16_t winAnsi;
};

// The 229 glyph names of the Latin character set in ASCII order, then the second codes of
// "hyphen" and "space"; ended by a row whose name is null.
extern const LatinGlyphName LatinGlyphNameTable[];

}  // namespace KvoGraphic
