// Glyph outlines per second through the explorer: the printable ASCII glyphs of an embedded
// TrueType font made with FreeType, the same glyphs answered from the glyph holder, and as the
// measure of the first two, FreeType alone loading and decomposing the same glyphs of the same
// program. The ratio of the medians of BM_GlyphsMade and BM_FreeTypeAlone (run with repetitions)
// is the cost the explorer adds to first glyph outlines.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <sstream>
#include <string>

#include "KvoGraphic/pdf/PdfExplorer.h"
#include "support/PdfFonts.h"

using KvoCommon::KVPtr;
using KvoGraphic::PdfExplorer;

namespace {

const std::string& document() {
    static const std::string bytes = [] {
        kvotest::PdfFontDocument pdf;
        const int descriptor =
            pdf.addDescriptor("DejaVuSans", "/FontFile2", kvotest::readBinary(kvotest::kDejaVuSansTtf));
        pdf.addFont("<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding "
                    "/FontDescriptor " + std::to_string(descriptor) + " 0 R >>");
        return pdf.build();
    }();
    return bytes;
}

constexpr unsigned short kFirstCode = 0x21;
constexpr unsigned short kEndCode = 0x7F;

void loadAll(const PdfExplorer& explorer) {
    for (unsigned short code = kFirstCode; code < kEndCode; ++code)
        benchmark::DoNotOptimize(explorer.getGlyph(0, code));
}

void BM_GlyphsMade(benchmark::State& state) {
    std::istringstream stream(document());
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    for (auto _ : state) {
        state.PauseTiming();
        explorer->open(stream);  // closes the one before, glyphs and all
        explorer->getUnitPerEm(0);  // makes the face, as FreeType alone has its face before it starts
        state.ResumeTiming();
        loadAll(*explorer);
    }
    state.SetItemsProcessed(state.iterations() * (kEndCode - kFirstCode));
}
BENCHMARK(BM_GlyphsMade);

void BM_GlyphsFromTheHolder(benchmark::State& state) {
    std::istringstream stream(document());
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    explorer->open(stream);
    loadAll(*explorer);
    for (auto _ : state)
        loadAll(*explorer);
    state.SetItemsProcessed(state.iterations() * (kEndCode - kFirstCode));
}
BENCHMARK(BM_GlyphsFromTheHolder);

// What a reader of the outline minimally does: FreeType's own walk over every segment. Its face
// is made, as the explorer's is, from the program that the document hands over right after the
// same open, and its glyphs are loaded with the explorer's first load flags, so that both start
// from the same bytes in the same state. The codes are ASCII, whose glyphs the face's Unicode map
// gives as the explorer's WinAnsi lookup does.
void BM_FreeTypeAlone(benchmark::State& state) {
    std::istringstream stream(document());
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) { return benchmark::DoNotOptimize(to), 0; };
    funcs.line_to = funcs.move_to;
    funcs.conic_to = [](const FT_Vector*, const FT_Vector* to, void*) { return benchmark::DoNotOptimize(to), 0; };
    funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector* to, void*) {
        return benchmark::DoNotOptimize(to), 0;
    };
    FT_Face face = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (face)
            FT_Done_Face(face);  // before the open that lets its program go
        explorer->open(stream);
        const FontInfoTD* font = explorer->getFontInfo(0);
        FT_New_Memory_Face(library, font->program, font->programLength, 0, &face);
        state.ResumeTiming();
        for (unsigned short code = kFirstCode; code < kEndCode; ++code) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_RECURSE);
            FT_Outline_Decompose(&face->glyph->outline, &funcs, nullptr);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * (kEndCode - kFirstCode));
}
BENCHMARK(BM_FreeTypeAlone);

}  // namespace
