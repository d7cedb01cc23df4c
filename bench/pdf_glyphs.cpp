// Glyph outlines per second through the explorer: the printable ASCII glyphs of an embedded
// TrueType font made with FreeType, and the same glyphs answered from the glyph holder.
#include <benchmark/benchmark.h>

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
        explorer->getFontTable();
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

}  // namespace
