// Opens arbitrary bytes as a PDF document with the explorer (with a password, so that encrypted
// seeds open) and asks every font of the first few for its character map, metrics and some glyphs.
// Contract: open succeeds or raises the documented 0x4803; every answer stays in its range and
// every glyph path holds the points its operations need; nothing crashes.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "KvoGraphic/KVGraphicError.h"
#include "KvoGraphic/pdf/PdfExplorer.h"
#include "common/KVError.h"
#include "fuzz/FuzzContract.h"

using KvoGraphic::PdfExplorer;
using KvoGraphic::PdfGlyphHolder;
using kvofuzz::require;

namespace {

constexpr int kFontsChecked = 8;
constexpr uint16_t kCodes[] = {0, 1, 32, 65, 160, 0x3042, 0xFFFF};

void checkGlyph(const PdfGlyphHolder::GLYPHINFO& glyph) {
    for (const PdfGlyphHolder::GLYPHPATH& path : glyph.path) {
        size_t points = 1;
        for (const int32_t op : path.ops) {
            require(op >= PdfGlyphHolder::GLYPHOP_LINE && op <= PdfGlyphHolder::GLYPHOP_CUBIC);
            points += size_t(op) + 1;
        }
        require(path.points.size() == points);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    KvoCommon::KVPtr<PdfExplorer> explorer(new PdfExplorer());
    try {
        explorer->open(stream, "secret");
    } catch (const KvoCommon::KVError& e) {
        require(e.getCode() == KvoGraphic::KVERR_PDF_READ);
        return 0;
    }
    require(explorer->getPageCount() >= 0);
    const FontInfoTbl* table = explorer->getFontTable();
    require(table->count >= 0 && (table->count == 0) == (table->fonts == nullptr));
    for (int font = 0; font < std::min(table->count, kFontsChecked); ++font) {
        const int encoding = explorer->getEncoding(font);
        require(encoding >= PdfExplorer::ENCODING_NONE && encoding <= PdfExplorer::ENCODING_APPLE_ROMAN);
        require(encoding == PdfExplorer::ENCODING_NONE || explorer->hasCharMap(font));
        explorer->isCharCode(font);
        explorer->isJapan(font);
        explorer->getBBox(font);
        for (const uint16_t code : kCodes) {
            const PdfGlyphHolder::GLYPHINFO* glyph = explorer->getGlyph(font, code);
            if (!glyph)
                continue;
            require(explorer->getGlyph(font, code) == glyph);
            checkGlyph(*glyph);
        }
    }
    explorer->close();
    require(explorer->getFontInfo(0) == nullptr);
    return 0;
}
