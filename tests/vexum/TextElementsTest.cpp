/*
 * Checks the XML that chart text records turn into: texts, legends, default texts, object links,
 * and the fonts and number formats they refer to. Payloads are built field by field, nested with
 * rec and converted by vexumtest::elementsXml. The case tables go through expectElements, which
 * compares the whole output with a literal string, so the order of attributes and elements counts
 * as well as their values. Two patterns recur: a payload that is too short gives an element
 * without attributes, and fonts or formats named by index follow the texts as elements of their
 * own, one per index.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "ElementFixtures.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"

using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using vexumtest::rec;
using namespace Vexum::ChartRecord;

namespace {


// A TEXT payload: alignments, background mode, position, flags, colour index, label byte, rotation.
ByteBuilder text(uint8_t at, uint8_t vat, uint16_t mode, const std::vector<uint32_t>& xywh, uint16_t grbit,
                 uint16_t icv, uint8_t grbit2, uint16_t trot) {
    // With four values in xywh the payload is 32 bytes: 8 before them, 16 for them and 8 after.
    // The colour field is fixed at 0x00FFFFFF, so an expected rgbtext of #000009 for colour index
    // 9 shows that the index decides and not this field.
    ByteBuilder b;
    b.u8(at).u8(vat).le16(mode).le32(0x00FFFFFF);
    for (uint32_t v : xywh) b.le32(v);
    return b.le16(grbit).le16(icv).u8(grbit2).u8(0).le16(trot);
}

// An AI payload whose number-format index is ifmt.
ByteBuilder ai(uint16_t ifmt) { return ByteBuilder().le16(1).le16(0).le16(ifmt).le16(0); }

// A workbook with the palette of PaletteWorkbook and six fonts: 0 the default, 5 a bold italic one.
class FontWorkbook : public vexumtest::PaletteWorkbook {
public:
    FontWorkbook() {
        // Six equal entries take the indexes 0 to 5, so 6 is the first index past the table. The
        // height is in twentieths of a point: 200 is expected as 10pt, and 240 below as 12pt.
        globals_.fonts.assign(6, {200, 0, 0x7FFF, 400, 0, 0, 2, 0, UNICODE_STRING_SIMPLE("Sans")});
        // Each field differs from the default font, so a mix-up of the two shows in the XML. The
        // flags 0x000A have bits 1 and 3 set, expected as fitalic and fstrikeout, and colour index
        // 10 is expected as #00000A.
        globals_.fonts[5] = {240, 0x000A, 10, 700, 1, 1, 1, 238, UNICODE_STRING_SIMPLE("Serif")};
    }
};

// The tables fill this by position, so a change in the order of the fields must be made in every
// table too. The parent is the element name the records are converted under, and what is printed
// only when a comparison fails.
struct Case {
    const char* what;
    const char* parent;
    std::vector<BiffBuilder> records;
    const char* xml;
};

void expectElements(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A new workbook for each case, so that nothing one case leaves in it can reach the next.
        FontWorkbook workbook;
        EXPECT_EQ(vexumtest::elementsXml(workbook, c.parent, c.records), c.xml) << c.what;
    }
}

}  // namespace

// Positions count in 4000ths: 400 gives 10% and 4000 gives 100%, but 4001 and 0xFFFFFFFF both give
// 0%. The rotation word is signed, so 0xFFA6 is -90. Rot is a three-bit number inside the flags:
// 0x0200 gives 2, which is 90deg, and 0xFFFF gives 7, which has no word. Only the low four bits of
// the label byte count, so 0x13 is read as 3. The last case is one byte short of the full payload
// and loses all attributes, not just the final one.
TEST(TextElements, TextAttributes) {
    expectElements({
        {"centred at the bottom, positions at and past 100 percent, rotated 90 degrees, label in the centre",
         "chart",
         {rec(kText, text(2, 3, 1, {4000, 4001, 0xFFFFFFFF, 400}, 0x0200, 9, 0x13, 0xFFA6))},
         "<text trot=\"-90\" fautocolor=\"false\" fautomode=\"false\" fautotext=\"false\" fdeleted=\"false\" "
         "fshlabpct=\"false\" fshowbubblesizes=\"false\" fshowkey=\"false\" fshowlabel=\"false\" "
         "fshowpct=\"false\" fshowvalue=\"false\" fvert=\"false\" at=\"center\" dlp=\"center\" rot=\"90deg\" "
         "vat=\"bottom\" wbkgmode=\"transparent\" rgbtext=\"#000009\" dx=\"0%\" dy=\"10%\" x=\"100%\" "
         "y=\"0%\"/>"},
        {"every flag, unknown rotation and label position",
         "legend",
         {rec(kText, text(7, 4, 2, {0, 0, 0, 0}, 0xFFFF, 65, 0x0F, 0))},
         "<text trot=\"0\" fautocolor=\"true\" fautomode=\"true\" fautotext=\"true\" fdeleted=\"true\" "
         "fshlabpct=\"true\" fshowbubblesizes=\"true\" fshowkey=\"true\" fshowlabel=\"true\" "
         "fshowpct=\"true\" fshowvalue=\"true\" fvert=\"true\" at=\"distributed\" dlp=\"MapValue Unknown: "
         "text dlp =15\" rot=\"MapValue Unknown: text rot =7\" vat=\"justify\" wbkgmode=\"opaque\" "
         "rgbtext=\"#FFFFFF\" dx=\"0%\" dy=\"0%\" x=\"0%\" y=\"0%\"/>"},
        {"31 bytes make no attributes", "chartformat", {rec(kText, ByteBuilder().zeros(31))}, "<text/>"},
    });
}

// A legend uses the same scale as a text but is not held to 100 percent: 8000 gives 200%. Its
// payload needs 20 bytes, four positions of 4 and then 1, 1 and 2, so 19 give no attributes. An
// object link needs 6 bytes, and its first word is wlinkobj although that attribute is written
// last. The 31-byte texts keep their own attributes out of the expected strings.
TEST(TextElements, LegendDefaultTextAndObjectLink) {
    expectElements({
        {"legend at 200 percent, docked right, every flag",
         "chartformat",
         {rec(kLegend, ByteBuilder().le32(8000).le32(40).le32(4000).le32(0).u8(3).u8(1).le16(0x001F))},
         "<legend fautoposition=\"true\" fautoposx=\"true\" fautoposy=\"true\" fautoseries=\"true\" "
         "fvert=\"true\" wtype=\"right\" dx=\"100%\" dy=\"0%\" x=\"200%\" y=\"1%\"/>"},
        {"legend of 19 bytes", "chartformat", {rec(kLegend, ByteBuilder().zeros(19))}, "<legend/>"},
        {"default text of all texts, the text after it its sibling",
         "chart",
         {rec(kDefaultText, ByteBuilder().le16(2)), rec(kText, ByteBuilder().zeros(31))},
         "<defaulttext id=\"alltext\"/><text/>"},
        {"default text of an unknown kind",
         "chartformat",
         {rec(kDefaultText, ByteBuilder().le16(9))},
         "<defaulttext id=\"MapValue Unknown: defaulttext id =9\"/>"},
        {"a text linked to a point of a series",
         "chart",
         {rec(kText, ByteBuilder().zeros(31), {rec(kObjectLink, ByteBuilder().le16(4).le16(1).le16(0xFFFF))})},
         "<text><objectlink wlinkvar1=\"1\" wlinkvar2=\"65535\" wlinkobj=\"series-or-point\"/></text>"},
        {"an object link of 5 bytes",
         "chart",
         {rec(kText, ByteBuilder().zeros(31), {rec(kObjectLink, ByteBuilder().zeros(5))})},
         "<text><objectlink/></text>"},
    });
}

// Font elements come after all the texts and are sorted by index, not by first use: font 5 is used
// first here, yet font 0 is written before it.
TEST(TextElements, FontsComeOncePerIndexOnTheRoot) {
    expectElements({
        {"two texts of font 5 and one of font 0: fonts 0 and 5, ascending",
         "chart",
         {rec(kText, ByteBuilder().zeros(31), {rec(kFontX, ByteBuilder().le16(5))}),
          rec(kText, ByteBuilder().zeros(31), {rec(kFontX, ByteBuilder().le16(5))}),
          rec(kText, ByteBuilder().zeros(31), {rec(kFontX, ByteBuilder().le16(0))})},
         "<text><fontx ifont=\"5\"/></text><text><fontx ifont=\"5\"/></text><text><fontx "
         "ifont=\"0\"/></text><font index=\"0\" bcharset=\"0\" bfamily=\"2\" bls=\"400\" fitalic=\"false\" "
         "fstrikeout=\"false\" sss=\"none\" uls=\"none\" rgb=\"#000000\" rgch=\"Sans\" "
         "dyheight=\"10pt\"/><font index=\"5\" bcharset=\"238\" bfamily=\"1\" bls=\"700\" fitalic=\"true\" "
         "fstrikeout=\"true\" sss=\"superscript\" uls=\"single\" rgb=\"#00000A\" rgch=\"Serif\" "
         "dyheight=\"12pt\"/>"},
        {"an index past the font table gives font 0's attributes under its own index",
         "chart",
         {rec(kText, ByteBuilder().zeros(31), {rec(kFontX, ByteBuilder().le16(77))})},
         "<text><fontx ifont=\"77\"/></text><font index=\"77\" bcharset=\"0\" bfamily=\"2\" bls=\"400\" "
         "fitalic=\"false\" fstrikeout=\"false\" sss=\"none\" uls=\"none\" rgb=\"#000000\" rgch=\"Sans\" "
         "dyheight=\"10pt\"/>"},
    });
    // This workbook has no font 0 to fall back on, unlike FontWorkbook, so index 3 keeps its
    // element but gets no attributes beyond the index.
    vexumtest::PaletteWorkbook noFonts;
    EXPECT_EQ(vexumtest::elementsXml(noFonts, "chart",
                                     {rec(kText, ByteBuilder().zeros(31), {rec(kFontX, ByteBuilder().le16(3))})}),
              "<text><fontx ifont=\"3\"/></text><font index=\"3\"/>")
        << "a workbook without fonts gives the index alone";
}

// The payload is a count followed by pairs of 16-bit words, a position and a font index. The count
// limits what is read: in the last case the third pair (4, 5) lies beyond a count of 2, so it is
// missing from rgwruns and font 5 gets no element. A count of 0 still writes both attributes,
// while a payload too short for the count writes none.
TEST(TextElements, RichTextRunsGiveTheirFonts) {
    expectElements({
        {"two runs (0, 5) and (3, 6)",
         "text",
         {rec(kAlRuns, ByteBuilder().le16(2).le16(0).le16(5).le16(3).le16(6))},
         "<alruns cruns=\"2\" rgwruns=\"0 5 3 6\"/><font index=\"5\" bcharset=\"238\" bfamily=\"1\" "
         "bls=\"700\" fitalic=\"true\" fstrikeout=\"true\" sss=\"superscript\" uls=\"single\" rgb=\"#00000A\" "
         "rgch=\"Serif\" dyheight=\"12pt\"/><font index=\"6\" bcharset=\"0\" bfamily=\"2\" bls=\"400\" "
         "fitalic=\"false\" fstrikeout=\"false\" sss=\"none\" uls=\"none\" rgb=\"#000000\" rgch=\"Sans\" "
         "dyheight=\"10pt\"/>"},
        {"no runs", "chart", {rec(kAlRuns, ByteBuilder().le16(0))}, "<alruns cruns=\"0\" rgwruns=\"\"/>"},
        {"an odd last byte is no field",
         "chart",
         {rec(kAlRuns, ByteBuilder().le16(1).le16(2).le16(5).u8(9))},
         "<alruns cruns=\"1\" rgwruns=\"2 5\"/><font index=\"5\" bcharset=\"238\" bfamily=\"1\" bls=\"700\" "
         "fitalic=\"true\" fstrikeout=\"true\" sss=\"superscript\" uls=\"single\" rgb=\"#00000A\" "
         "rgch=\"Serif\" dyheight=\"12pt\"/>"},
        {"one byte", "chart", {rec(kAlRuns, ByteBuilder().u8(1))}, "<alruns/>"},
        {"only the counted runs; a font index the chart's runs used before makes no second font",
         "text",
         {rec(kAlRuns, ByteBuilder().le16(2).le16(0).le16(6).le16(3).le16(6).le16(4).le16(5)),
          rec(kAlRuns, ByteBuilder().le16(1).le16(0).le16(6))},
         "<alruns cruns=\"2\" rgwruns=\"0 6 3 6\"/><alruns cruns=\"1\" rgwruns=\"0 6\"/><font index=\"6\" "
         "bcharset=\"0\" bfamily=\"2\" bls=\"400\" fitalic=\"false\" fstrikeout=\"false\" sss=\"none\" "
         "uls=\"none\" rgb=\"#000000\" rgch=\"Sans\" dyheight=\"10pt\"/>"},
    });
}

TEST(TextElements, RichTextRunsStopWhereThePayloadReaderStops) {
    // Fields past offset 32767 cannot be addressed by a 16-bit offset: of 65535 runs announced,
    // the 8191 whole runs below it are read, and their one font index makes one font.
    FontWorkbook workbook;
    // The count takes 2 bytes and each run 4, so 8191 runs end at offset 32766 and the next would
    // pass 32767. Filling with the byte 1 makes each word 0x0101, which is 257.
    const std::string xml =
        vexumtest::elementsXml(workbook, "chart", {rec(kAlRuns, ByteBuilder().le16(0xFFFF).fill(1, 39998))});
    // 9 is the length of rgwruns=" including the quote, so begin is the first character of the
    // value.
    const size_t begin = xml.find("rgwruns=\"") + 9;
    const std::string runs = xml.substr(begin, xml.find('"', begin) - begin);
    // 8191 runs are 16382 numbers, with one space fewer between them.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), ' '), 2 * 8191 - 1);
    EXPECT_EQ(runs.substr(0, 8), "257 257 ");
    EXPECT_NE(xml.find("<font index=\"257\""), std::string::npos);
}

// The format index is the third word of an AI payload, at bytes 4 and 5. Five bytes therefore hold
// only its low half, and the value 10 there must not be taken for a format. In the second case
// neither ifmt nor a format element shows 14, because only the first AI of a text counts, and the
// two uses of 10 share one format element.
TEST(TextElements, LinkedValuesGiveTheirNumberFormat) {
    expectElements({
        {"format 0 gives none", "chart", {rec(kText, ByteBuilder().zeros(31), {rec(kAI, ai(0))})}, "<text/>"},
        {"format 10 of two texts, the second AI of a text ignored: one format element",
         "chart",
         {rec(kText, ByteBuilder().zeros(31), {rec(kAI, ai(10)), rec(kAI, ai(14))}),
          rec(kText, ByteBuilder().zeros(31), {rec(kAI, ai(10))})},
         "<text ifmt=\"10\"/><text ifmt=\"10\"/><format index=\"10\" rgch=\"0.00%\"/>"},
        {"an AI of 5 bytes gives none, though its fifth byte is 10",
         "chart",
         {rec(kText, ByteBuilder().zeros(31), {rec(kAI, ByteBuilder().le16(1).le16(0).u8(10))})},
         "<text/>"},
    });
}
