#pragma once
// A document built over the installed system fonts with one font of each kind the explorer tells
// apart, opened by an explorer; the font numbers below are the indices of its font table.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "KvoGraphic/pdf/PdfExplorer.h"
#include "support/ByteBuilder.h"
#include "support/PdfFonts.h"

namespace fontfixture {

enum Font {
    TYPE1_WINANSI,         // Type 1 program, /WinAnsiEncoding
    TYPE1_NO_ENCODING,     // Type 1 program without /Encoding
    TYPE1_DIFFERENCES,     // Type 1 program, /WinAnsiEncoding with /Differences [65 /B 66 /A]
    CFF_MACROMAN,          // bare CFF program (Type1C), /MacRomanEncoding
    TRUETYPE_WINANSI,      // TrueType program, /WinAnsiEncoding
    TRUETYPE_IDENTITY,     // Type0 over a TrueType CID font, /Identity-H
    TRUETYPE_CIDTOGID,     // the same with a CIDToGIDMap stream: CID 1 -> glyph 36, CID 2 -> glyph 68
    TRUETYPE_UNIJIS,       // Type0 over a TrueType CID font, /UniJIS-UCS2-H
    TRUETYPE_UNIGB,        // Type0 over a TrueType CID font, /UniGB-UCS2-H
    CFF_IDENTITY,          // Type0 over a CFF CID font (CIDFontType0C), /Identity-H
    CFF_UNIJIS,            // Type0 over a CFF CID font, /UniJIS-UCS2-H
    NOT_EMBEDDED,          // TrueType without a program
    BROKEN_PROGRAM,        // TrueType whose program FreeType cannot open
    SYMBOL_TRUETYPE,       // TrueType without /Encoding whose Windows cmap subtable is a symbol one
    TRUETYPE_MACROMAN,     // TrueType program, /MacRomanEncoding
    TRUETYPE_DIFFERENCES,  // TrueType program, /WinAnsiEncoding with /Differences [65 /B 128 /bullet]
    CID_CFF,               // Type0 over the CID-keyed CFF program of the CJK subset, /Identity-H
    CID_OPENTYPE,          // Type0 over the CJK subset as an OpenType program, /Identity-H
    FONT_COUNT
};

// The TrueType font with its Windows Unicode cmap subtable marked as a symbol one (3, 0).
inline std::string withSymbolCmap(std::string font) {
    const auto be = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | uint8_t(font[at + i]);
        return v;
    };
    size_t cmap = 0;
    for (uint32_t i = 0; i < be(4, 2); ++i)
        if (font.compare(12 + 16 * i, 4, "cmap") == 0)
            cmap = be(12 + 16 * i + 8, 4);
    for (uint32_t i = 0; i < be(cmap + 2, 2); ++i) {
        const size_t record = cmap + 4 + 8 * i;
        if (be(record, 2) == 3 && be(record + 2, 2) == 1)
            font[record + 3] = '\0';
    }
    return font;
}

inline std::string buildDocument() {
    using kvotest::PdfFontDocument;
    PdfFontDocument pdf;
    const std::string type1 = kvotest::readBinary(kvotest::kNimbusSansT1);
    const std::string cff = kvotest::cffProgram(kvotest::kNimbusSansOtf);
    const std::string trueType = kvotest::readBinary(kvotest::kDejaVuSansTtf);
    const auto ref = [](int object) { return std::to_string(object) + " 0 R"; };

    const int type1Descriptor = pdf.addDescriptor("NimbusSans-Regular", "/FontFile", type1,
                                                  "/Length1 " + std::to_string(type1.size()) + " /Length2 0 /Length3 0");
    const int cffDescriptor = pdf.addDescriptor("NimbusSans-Regular", "/FontFile3", cff, "/Subtype /Type1C");
    const int cidCffDescriptor = pdf.addDescriptor("NimbusSans-Regular", "/FontFile3", cff, "/Subtype /CIDFontType0C");
    const int trueTypeDescriptor = pdf.addDescriptor("DejaVuSans", "/FontFile2", trueType);
    const std::string simple = "<< /Type /Font /FirstChar 0 /LastChar 255 ";
    pdf.addFont(simple + "/Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding /WinAnsiEncoding /FontDescriptor " +
                ref(type1Descriptor) + " >>");
    pdf.addFont(simple + "/Subtype /Type1 /BaseFont /NimbusSans-Regular /FontDescriptor " + ref(type1Descriptor) + " >>");
    pdf.addFont(simple + "/Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding << /BaseEncoding /WinAnsiEncoding "
                         "/Differences [65 /B /A] >> /FontDescriptor " + ref(type1Descriptor) + " >>");
    pdf.addFont(simple + "/Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding /MacRomanEncoding /FontDescriptor " +
                ref(cffDescriptor) + " >>");
    pdf.addFont(simple + "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding /FontDescriptor " +
                ref(trueTypeDescriptor) + " >>");
    const auto type0 = [&](const char* encoding, const char* cidSubtype, int descriptor, const std::string& extra) {
        const int cidFont = pdf.builder().add(std::string("<< /Type /Font /Subtype /") + cidSubtype +
                                              " /BaseFont /CIDFont /CIDSystemInfo << /Registry (Adobe) /Ordering "
                                              "(Identity) /Supplement 0 >> /FontDescriptor " +
                                              ref(descriptor) + " " + extra + " >>");
        pdf.addFont(std::string("<< /Type /Font /Subtype /Type0 /BaseFont /CIDFont /Encoding /") + encoding +
                    " /DescendantFonts [" + ref(cidFont) + "] >>");
    };
    type0("Identity-H", "CIDFontType2", trueTypeDescriptor, "");
    type0("Identity-H", "CIDFontType2", trueTypeDescriptor,
          "/CIDToGIDMap " + ref(pdf.addStream("", std::string("\0\0\0\x24\0\x44", 6))));
    type0("UniJIS-UCS2-H", "CIDFontType2", trueTypeDescriptor, "");
    type0("UniGB-UCS2-H", "CIDFontType2", trueTypeDescriptor, "");
    type0("Identity-H", "CIDFontType0", cidCffDescriptor, "");
    type0("UniJIS-UCS2-H", "CIDFontType0", cidCffDescriptor, "");
    pdf.addFont(simple + "/Subtype /TrueType /BaseFont /Arial /FontDescriptor " +
                ref(pdf.addDescriptor("Arial", "", "")) + " >>");
    pdf.addFont(simple + "/Subtype /TrueType /BaseFont /Broken /FontDescriptor " +
                ref(pdf.addDescriptor("Broken", "/FontFile2", std::string(64, 'x'))) + " >>");
    pdf.addFont(simple + "/Subtype /TrueType /BaseFont /DejaVuSans /FontDescriptor " +
                ref(pdf.addDescriptor("DejaVuSans", "/FontFile2", withSymbolCmap(trueType))) + " >>");
    pdf.addFont(simple + "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding /MacRomanEncoding /FontDescriptor " +
                ref(trueTypeDescriptor) + " >>");
    pdf.addFont(simple + "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding "
                         "/Differences [65 /B 128 /bullet] >> /FontDescriptor " + ref(trueTypeDescriptor) + " >>");
    const std::string cjkPath = kvotest::dataPath("pdf/cjk-subset.otf");
    type0("Identity-H", "CIDFontType0",
          pdf.addDescriptor("CJK", "/FontFile3", kvotest::cffProgram(cjkPath.c_str()), "/Subtype /CIDFontType0C"), "");
    type0("Identity-H", "CIDFontType0",
          pdf.addDescriptor("CJK", "/FontFile3", kvotest::readBinary(cjkPath), "/Subtype /OpenType"), "");
    return pdf.build();
}

// One explorer over the document for each test.
class FontDocument : public testing::Test {
protected:
    void SetUp() override {
        static const std::string bytes = buildDocument();
        stream_.str(bytes);
        explorer->open(stream_);
        ASSERT_EQ(explorer->getFontTable()->count, FONT_COUNT);
    }

    std::istringstream stream_;  // outlives the explorer that reads it
    KvoCommon::KVPtr<KvoGraphic::PdfExplorer> explorer{new KvoGraphic::PdfExplorer()};
};

}  // namespace fontfixture
