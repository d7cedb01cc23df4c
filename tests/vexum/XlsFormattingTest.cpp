/*
 * Checks how the reader decodes the workbook-wide records of a BIFF stream: fonts, number formats,
 * cell formats, the palette and the shared string table. Apart from the last test, the records are
 * built byte by byte, wrapped as a globals stream and read into a ProbeReader, whose globals_
 * tables and getters are then compared with expected values. Some tests query a reader before it
 * has read anything, because formats, palette and font attributes have defaults that records later
 * replace. The shared string tests concentrate on strings cut by CONTINUE records and on where a
 * damaged or oversized table ends. The last test reads real workbooks from two writers through
 * Init and then GetWorkbook.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ModelFixtures.h"
#include "WriterFixtures.h"
#include "common/KVNameTable.h"

using namespace vexumtest;
using KvoCommon::KVNameTable;

namespace {

// Copies just the texts in table order, so one comparison checks the number of entries, their
// order and their content.
std::vector<UnicodeString> sharedTexts(const ProbeReader& reader) {
    std::vector<UnicodeString> texts;
    for (const SST& entry : reader.globals_.sharedStrings)
        texts.push_back(entry.text);
    return texts;
}

// The SST record's two counts; the reader takes the unique count only as a hint of the room to make.
ByteBuilder sstHead() { return ByteBuilder().le32(99).le32(99); }

// A shared string of 8-bit characters without runs.
ByteBuilder& latin(ByteBuilder& b, const std::string& text) {
    // The layout is a 16-bit character count, an option byte and the characters. The same builder
    // is returned, so a caller can chain a further, deliberately damaged string after a good one.
    return b.le16(uint16_t(text.size())).u8(0x00).text(text);
}

void readGlobals(ProbeReader& reader, const BiffBuilder& records) { read(reader, globals({}, records)); }

}  // namespace

// BIFF files have no font index 4, so the reader stores a copy of font 3 there. Record positions
// and font indices then agree below 4, and the fifth record lands at index 5.
TEST(XlsFonts, FontFourIsTheDuplicateOfFontThree) {
    BiffBuilder records;
    // Heights rise by 20 per font, so each font can be told apart by height as well as name: F3
    // has 200 + 20 * 3 = 260.
    for (uint16_t i = 0; i < 5; ++i)
        font(records, uint16_t(200 + 20 * i), "F" + std::to_string(i));
    // Written out field by field so that every field has a value of its own: height, options,
    // colour, weight, escapement, underline, family, charset, a filler byte, then the name. The
    // name's length counts characters, not bytes, and the 0x01 after it selects 16-bit characters.
    records.record(0x0031, ByteBuilder()
                               .le16(240)
                               .le16(0x000A)
                               .le16(10)
                               .le16(700)
                               .le16(1)
                               .u8(2)
                               .u8(3)
                               .u8(128)
                               .u8(0)
                               .u8(2)
                               .u8(0x01)
                               .le16(0x65E5)
                               .le16('x'));
    ProbeReader reader;
    read(reader, globals({}, records));
    const std::vector<XlsFont>& fonts = reader.globals_.fonts;
    // Six FONT records and the copy at index 4 make seven entries. The size is asserted because
    // the code below indexes up to 6.
    ASSERT_EQ(fonts.size(), 7u);
    EXPECT_EQ(reader.globals_.getFontCount(), 7u);
    EXPECT_EQ(fonts[3].name, UNICODE_STRING_SIMPLE("F3"));
    EXPECT_EQ(fonts[4].name, UNICODE_STRING_SIMPLE("F3"));
    EXPECT_EQ(fonts[5].name, UNICODE_STRING_SIMPLE("F4")) << "the fifth FONT is BIFF font 5";
    const XlsFont* four = nullptr;
    reader.getFontRecord(4, &four);
    // 260 is the height of F3, so the lookup by index returns the copy's data and not that of the
    // fifth record.
    EXPECT_EQ(four->height, 260);

    const XlsFont& wide = fonts[6];
    EXPECT_EQ(wide.name, UnicodeString(u"\u65E5x"));
    EXPECT_EQ(wide.height, 240);
    EXPECT_EQ(wide.options, 0x000A);
    EXPECT_EQ(wide.colorIndex, 10);
    EXPECT_EQ(wide.weight, 700);
    EXPECT_EQ(wide.escapement, 1);
    EXPECT_EQ(wide.underline, 2);
    EXPECT_EQ(wide.family, 3);
    EXPECT_EQ(wide.charset, 128);
}

// The getters turn raw FONT fields into style values. The arguments after the name are options,
// colour index, weight, underline and family, and the trailing numbers are the resulting font
// indices.
TEST(XlsFonts, FontAttributesAsValues) {
    BiffBuilder records;
    font(records, 200, "Plain");                             // 0
    font(records, 280, "Heavy", 0x0002, 10, 1000, 1, 1);     // 1: italic, red, serif
    font(records, 160, "Struck", 0x0008, 65, 700, 0x21, 2);  // 2: window-background colour
    font(records, 200, "Swiss", 0, 9, 400, 0, 3);            // 3, and its copy 4
    font(records, 200, "Script", 0, 80, 400, 0, 4);          // 5
    font(records, 200, "Deco", 0, 64, 400, 0, 5);            // 6: no generic family
    ProbeReader reader;
    readGlobals(reader, records);
    const UnicodeString serif = KVNameTable::getSharedNameString(KvoCommon::KV_NAME_SERIF);
    const UnicodeString sans = KVNameTable::getSharedNameString(KvoCommon::KV_NAME_SANS_SERIF);
    const UnicodeString cursive = KVNameTable::getSharedNameString(KvoCommon::KV_NAME_CURSIVE);
    // Builds the expected family list with commas and no spaces. The list must not be empty, since
    // its first part is read unconditionally.
    const auto joined = [](std::initializer_list<UnicodeString> parts) {
        UnicodeString text = *parts.begin();
        for (auto part = parts.begin() + 1; part != parts.end(); ++part)
            text.append(u',').append(*part);
        return text;
    };
    // A font's own name comes first, then a generic name chosen by its family, then serif as the
    // last resort. Families 0 and 5 give no generic name, so Plain and Deco have two parts; family
    // 1 gives serif, which therefore appears twice for Heavy.
    EXPECT_EQ(reader.getXFFontName(0), joined({"Plain", serif}));
    EXPECT_EQ(reader.getXFFontName(1), joined({"Heavy", serif, serif}));
    EXPECT_EQ(reader.getXFFontName(2), joined({"Struck", sans, serif}));
    EXPECT_EQ(reader.getXFFontName(4), joined({"Swiss", sans, serif}));
    EXPECT_EQ(reader.getXFFontName(5), joined({"Script", cursive, serif}));
    EXPECT_EQ(reader.getXFFontName(6), joined({"Deco", serif}));
    EXPECT_EQ(reader.getXFFontName(99), reader.getXFFontName(0)) << "past the fonts: font 0";

    // Heights are stored in twentieths of a point: 200 / 20 = 10 pt and 280 / 20 = 14 pt.
    EXPECT_FLOAT_EQ(reader.getXFFontSize(0).pt(), 10.0f);
    EXPECT_FLOAT_EQ(reader.getXFFontSize(1).pt(), 14.0f);
    // The stored weight of 1000 is cut to 900, while 700 passes through unchanged.
    EXPECT_EQ(reader.getXFFontWeight(1), 900);
    EXPECT_EQ(reader.getXFFontWeight(2), 700);
    EXPECT_EQ(reader.getXFFontStyle(1), KvoCommon::KVName(KvoCommon::KV_NAME_ITALIC));
    EXPECT_EQ(reader.getXFFontStyle(2), KvoCommon::KVName(KvoCommon::KV_NAME_NORMAL));
    // Strike-through comes from option bit 0x0008, which only Struck has set; the italic bit
    // 0x0002 of font 1 must not be taken for it.
    EXPECT_NE(reader.getXFFontStrike(2), 0);
    EXPECT_EQ(reader.getXFFontStrike(1), 0);
    EXPECT_EQ(reader.getXFFontUnderline(2), 0x21);
    // Pairs of font index and resolved colour. The font's colour index goes through the palette:
    // font 1 holds 10, which is red, font 5 holds 80, which gives FFFFE1, and font 6 holds 64,
    // which is black.
    const std::pair<uint16_t, uint32_t> colours[] = {
        {1, 0xFF0000}, {2, 0xFFFFFF}, {3, 0xFFFFFF}, {5, 0xFFFFE1}, {6, 0}};
    for (const auto& [index, rgb] : colours)
        EXPECT_EQ(reader.getXFFontColor(index).getRGB(), rgb) << index;

    // Without fonts every attribute comes from a default font.
    ProbeReader none;
    EXPECT_EQ(none.getXFFontName(0), joined({"", serif}));
    EXPECT_FLOAT_EQ(none.getXFFontSize(3).pt(), 0.0f);
    EXPECT_EQ(none.getXFFontWeight(0), 0);
    EXPECT_EQ(none.getXFFontStyle(0), KvoCommon::KVName(KvoCommon::KV_NAME_NORMAL));
    EXPECT_EQ(none.getXFFontColor(0).getRGB(), 0xFFFFFFu) << "colour index 0 of the default palette";
}

// Looks up the formats a reader knows from the start, then checks how FORMAT records replace or
// extend them. An index without an entry reads as General.
TEST(XlsFormats, BuiltInFormatsAndFormatRecords) {
    ProbeReader reader;
    const std::pair<unsigned, const char16_t*> builtIn[] = {
        {0, u"General"},
        {5, u"\"\\\"#,##0;\"\\\"\\-#,##0"},
        {14, u"yyyy/m/d"},
        {22, u"yyyy/m/d\\ h:mm"},
        {31, u"yyyy\"\u5E74\"m\"\u6708\"d\"\u65E5\""},
        {41, u"_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ "},
        {49, u"@"},
        {58, u"ggge\"\u5E74\"m\"\u6708\"d\"\u65E5\""},
        {27, u"General"},  // no built-in entry
        {50, u"General"},
    };
    for (const auto& [index, format] : builtIn)
        EXPECT_EQ(reader.getFormatRecord(index), UnicodeString(format)) << index;
    // Counted after the lookups above, two of which miss, so the size also covers that a miss
    // leaves no new entry behind.
    EXPECT_EQ(reader.globals_.numberFormats.size(), 48u);

    BiffBuilder records;
    // A FORMAT record holds the index, the character count, an option byte and the characters.
    // Option 1 means 16-bit characters, as in format 164.
    records.record(0x041E, ByteBuilder().le16(14).le16(5).u8(0).text("d/m/y"))
        .record(0x041E, ByteBuilder().le16(164).le16(3).u8(1).le16('0').le16(0x5186).le16('x'))
        .record(0x041E, ByteBuilder().le16(165).le16(40).u8(0).text("#.#"))  // count past the record
        .record(0x041E, ByteBuilder().le16(3).le16(0));                      // too short: ignored
    read(reader, globals({}, records));
    EXPECT_EQ(reader.getFormatRecord(14), UNICODE_STRING_SIMPLE("d/m/y")) << "replaces the built-in format";
    EXPECT_EQ(reader.getFormatRecord(164), UnicodeString(u"0\u5186x"));
    // The record announces 40 characters but carries 3, so the text is cut to what is there
    // instead of the format being dropped.
    EXPECT_EQ(reader.getFormatRecord(165), UNICODE_STRING_SIMPLE("#.#"));
    // The record for index 3 ends before its option byte, so the built-in format must survive
    // rather than be replaced by an empty one.
    EXPECT_EQ(reader.getFormatRecord(3), UNICODE_STRING_SIMPLE("#,##0"));
}

// Each case sets a few raw XF bit fields and lists only the decoded members that should differ
// from the base state. Comparing all members also shows that a field does not leak into its
// neighbours.
TEST(XlsCellFormats, DecodesAlignmentBordersAndFill) {
    struct Case {
        const char* name;
        XfFields fields;
        XlsXF want;
    };
    // Builds the expected cell format from what an all-zero record decodes to: general alignment
    // 0x0080, top 0x0001, unlocked. The callback then applies the differences of the case.
    const auto with = [](auto set) {
        XlsXF xf;
        xf.horizontalAlign = 0x0080;
        xf.verticalAlign = 0x0001;
        xf.locked = 0;
        set(xf);
        return xf;
    };
    const Case cases[] = {
        {"general, top", {}, with([](XlsXF&) {})},
        {"centre and wrap", {.alignment = 0x000A}, with([](XlsXF& x) {
             // In the alignment word, bits 0 to 2 are the horizontal code and bit 3 is wrap:
             // 0x000A is code 2, centre, plus wrap.
             x.horizontalAlign = 0x0220;
             x.wrap = 1;
         })},
        {"centre across selection", {.alignment = 0x0006}, with([](XlsXF& x) {
             // Horizontal code 6 also sets hasFormatting, unlike plain centring, so such a cell
             // counts as formatted even without borders or fill.
             x.horizontalAlign = 0x0420;
             x.hasFormatting = true;
         })},
        {"distributed, vertical justify", {.alignment = 0x0037}, with([](XlsXF& x) {
             // 0x0037 splits into horizontal code 7 in the low bits and vertical code 3 in bits 4
             // to 6. Code 7 decodes to the same value as centre.
             x.horizontalAlign = 0x0220;
             x.verticalAlign = 0x0202;
         })},
        {"fill, bottom, last line, rotated", {.alignment = 0x5AA4}, with([](XlsXF& x) {
             // 0x5AA4 has 4, fill, in the low bits, vertical code 2, bottom, in bits 4 to 6, the
             // last-line flag in bit 7 and the rotation 0x5A in the high byte.
             x.horizontalAlign = 0x0110;
             x.verticalAlign = 0x0004;
             x.justifyLastLine = 1;
             x.rotation = 0x5A;
         })},
        {"vertical code 5", {.alignment = 0x0050}, with([](XlsXF& x) { x.verticalAlign = 0; })},
        {"indent and shrink", {.indentation = 0x0013}, with([](XlsXF& x) {
             // The low four bits hold the indent and bit 4 the shrink flag, so 0x0013 gives an
             // indent of 3 with shrinking on.
             x.indent = 3;
             x.shrinkToFit = 1;
         })},
        {"borders and side colours", {.styles = 0x4321, .sideColours = 0xC000 | (9u << 7) | 8}, with([](XlsXF& x) {
             // The styles word holds one style per four bits, from the lowest: left, right, top,
             // bottom. The side colours take seven bits each, left first, and the top two bits,
             // 0xC000, are the diagonal flags, giving 3.
             x.leftStyle = 1;
             x.rightStyle = 2;
             x.topStyle = 3;
             x.bottomStyle = 4;
             x.leftColor = 8;
             x.rightColor = 9;
             x.diagonalFlags = 3;
             x.hasFormatting = true;
         })},
        {"colours and diagonal",
         {.colours = 10u | (11u << 7) | (12u << 14) | (5u << 21), .fill = 64u | (65u << 7)},
         with([](XlsXF& x) {
             // The colours word packs top, bottom and diagonal colour in seven bits each, followed
             // by the diagonal style from bit 21. The fill word packs pattern colour and
             // background colour the same way.
             x.topColor = 10;
             x.bottomColor = 11;
             x.diagonalColor = 12;
             x.diagonalStyle = 5;
             x.patternColor = 64;
             x.backgroundColor = 65;
             x.hasFormatting = true;
         })},
        {"fill pattern", {.colours = 1u << 26}, with([](XlsXF& x) {
             // The fill pattern starts at bit 26 of the colours word. A pattern alone is enough to
             // mark the cell as formatted.
             x.fillPattern = 1;
             x.hasFormatting = true;
         })},
        {"colours alone are no formatting", {.colours = 8u, .fill = 9u}, with([](XlsXF& x) {
             // Colours are decoded even when no border style or pattern uses them, but they must
             // not set hasFormatting.
             x.topColor = 8;
             x.patternColor = 9;
         })},
    };
    for (const Case& c : cases) {
        BiffBuilder records;
        xf(records, 3, 164, c.fields);
        ProbeReader reader;
        readGlobals(reader, records);
        ASSERT_EQ(reader.globals_.getXFCount(), 1u) << c.name;
        const XlsXF& got = reader.globals_.xfRecords[0];
        // The cases are const, so the font and format index, which are the same for every case,
        // are filled into a copy.
        XlsXF want = c.want;
        want.fontIndex = 3;
        want.formatIndex = 164;
        EXPECT_EQ(std::tie(got.horizontalAlign, got.wrap, got.verticalAlign, got.justifyLastLine, got.rotation),
                  std::tie(want.horizontalAlign, want.wrap, want.verticalAlign, want.justifyLastLine, want.rotation))
            << c.name;
        EXPECT_EQ(
            std::tie(got.indent, got.shrinkToFit, got.leftStyle, got.rightStyle, got.topStyle, got.bottomStyle),
            std::tie(want.indent, want.shrinkToFit, want.leftStyle, want.rightStyle, want.topStyle, want.bottomStyle))
            << c.name;
        EXPECT_EQ(std::tie(got.leftColor, got.rightColor, got.topColor, got.bottomColor, got.diagonalFlags,
                           got.diagonalStyle, got.diagonalColor),
                  std::tie(want.leftColor, want.rightColor, want.topColor, want.bottomColor, want.diagonalFlags,
                           want.diagonalStyle, want.diagonalColor))
            << c.name;
        EXPECT_EQ(std::tie(got.fillPattern, got.patternColor, got.backgroundColor, got.hasFormatting, got.fontIndex,
                           got.formatIndex, got.locked),
                  std::tie(want.fillPattern, want.patternColor, want.backgroundColor, want.hasFormatting,
                           want.fontIndex, want.formatIndex, want.locked))
            << c.name;
    }

    // The protection bit is bit 1 of the type word; a record too short for its fields adds nothing.
    ProbeReader reader;
    // The type word is the third 16-bit field. The first record is 6 + 14 = 20 bytes long and is
    // accepted; the second has 19 bytes and must be skipped, leaving a count of 1.
    readGlobals(reader, BiffBuilder()
                            .record(0x00E0, ByteBuilder().le16(0).le16(0).le16(0x0002).zeros(14))
                            .record(0x00E0, ByteBuilder().zeros(19)));
    ASSERT_EQ(reader.globals_.getXFCount(), 1u);
    EXPECT_EQ(reader.globals_.xfRecords[0].locked, 1u);
}

// Indices 0 to 7 are fixed, and a PALETTE record supplies colours from index 8 on. Indices 64, 65
// and 80 lie beyond the 64 stored entries and still resolve to colours.
TEST(XlsPalette, DefaultPaletteAndPaletteRecords) {
    ProbeReader reader;
    const std::pair<unsigned, uint32_t> defaults[] = {
        {0, 0xFFFFFF},  {1, 0x000000},  {2, 0xFF0000},  {7, 0x00FFFF},  {8, 0x000000},  {9, 0xFFFFFF},  {16, 0x800000},
        {22, 0xC0C0C0}, {40, 0x00CCFF}, {62, 0x333399}, {63, 0x333333}, {64, 0x000000}, {65, 0xFFFFFF}, {80, 0xFFFFE1},
    };
    EXPECT_EQ(reader.globals_.palette.size(), 64u);
    for (const auto& [index, rgb] : defaults)
        EXPECT_EQ(reader.getPaletteRGB(index).getRGB(), rgb) << index;

    ByteBuilder colours;
    colours.le16(56);
    // Each colour takes four bytes: red, green, blue and an unused one. The 0xEE filler would show
    // up in a result if the bytes were read out of step.
    for (uint32_t i = 0; i < 56; ++i)
        colours.u8(uint8_t(i)).u8(0x80).u8(uint8_t(255 - i)).u8(0xEE);
    read(reader, globals({}, BiffBuilder().record(0x0092, colours)));
    ASSERT_EQ(reader.globals_.palette.size(), 64u);
    EXPECT_EQ(reader.getPaletteRGB(0).getRGB(), 0xFFFFFFu) << "the fixed colours stay";
    EXPECT_EQ(reader.getPaletteRGB(8).getRGB(), 0x0080FFu);
    // Index 63 is the last of the 56 colours, i = 55: red 0x37, green 0x80 and blue 255 - 55 =
    // 200, which is 0xC8.
    EXPECT_EQ(reader.getPaletteRGB(63).getRGB(), 0x3780C8u);
    EXPECT_EQ(reader.getPaletteRGB(64).getRGB(), 0u);

    // A count past the record is cut to the colours it holds; a record without a count changes nothing.
    ProbeReader cut;
    readGlobals(cut, BiffBuilder()
                         .record(0x0092, ByteBuilder().le16(300).le32(0x00563412).le32(0x00ABCDEF))
                         .record(0x0092, ByteBuilder().u8(1)));
    // 300 colours are announced and two are present, so the table is the 8 fixed colours plus 2.
    // Index 10 then lies past its end and reads as black.
    ASSERT_EQ(cut.globals_.palette.size(), 10u);
    // The little-endian value 0x00563412 is stored as the bytes 12 34 56 00, which read as red,
    // green, blue give 0x123456.
    EXPECT_EQ(cut.getPaletteRGB(8).getRGB(), 0x123456u);
    EXPECT_EQ(cut.getPaletteRGB(9).getRGB(), 0xEFCDABu);
    EXPECT_EQ(cut.getPaletteRGB(10).getRGB(), 0u);
}

TEST(XlsSharedStrings, AnnouncedCountMakesNoMoreRoomThanTheTableHolds) {
    ByteBuilder sst = ByteBuilder().le32(0xFFFFFFFF).le32(0xFFFFFFFF);
    latin(sst, "one");
    ProbeReader reader;
    readGlobals(reader, BiffBuilder().record(0x00FC, sst));
    EXPECT_EQ(sharedTexts(reader), (std::vector<UnicodeString>{u"one"}));
    // The string data is 6 bytes long, and a string needs at least 3 for its count and option
    // byte, so there is room for at most 6 / 3 = 2 entries, whatever count is announced.
    EXPECT_LE(reader.globals_.sharedStrings.capacity(), 6u / 3);
}

TEST(XlsSharedStrings, StringsAcrossContinueRecords) {
    // "Alpha" in the SST; a string split after "Be" into a CONTINUE that switches to 16-bit
    // characters; "日本語" in 16-bit characters split after its first character into a CONTINUE of
    // 8-bit characters (the rest reads as Latin-1); "End" ends with its record, and "Next" in the
    // next CONTINUE then starts without an option byte.
    ByteBuilder sst = sstHead();
    latin(sst, "Alpha").le16(4).u8(0).text("Be");
    // A CONTINUE that resumes in the middle of a string's characters starts with a new option
    // byte, which sets the width for the rest. The count of 4 spans both records: two characters
    // before the cut and two after it.
    ByteBuilder first = ByteBuilder().u8(0x01).le16('t').le16(0x0101).le16(3).u8(0x01).le16(0x65E5);
    ByteBuilder second = ByteBuilder().u8(0x00).u8('n').u8(0xE9);
    latin(second, "End");
    ByteBuilder third;
    latin(third, "Next");
    ProbeReader reader;
    readGlobals(reader, BiffBuilder()
                            .record(0x00FC, sst)
                            .record(0x003C, first)
                            .record(0x003C, second)
                            .record(0x003C, third));
    EXPECT_EQ(sharedTexts(reader),
              (std::vector<UnicodeString>{u"Alpha", u"Bet\u0101", u"\u65E5n\u00E9", u"End", u"Next"}));
}

TEST(XlsSharedStrings, AStringOverManyContinueRecords) {
    // 1000 characters: 5 in the SST, then 7 a CONTINUE, each CONTINUE switching between 8-bit
    // (Latin letters) and 16-bit characters (Cyrillic ones), with empty CONTINUEs among them; the
    // last CONTINUE goes on with a string of its own.
    constexpr int kCount = 1000;
    // Both alphabets repeat every 26 characters, so a lost, doubled or wrongly widened character
    // changes the text.
    const auto character = [](int i, bool wide) { return char16_t(wide ? 0x0430 + i % 26 : 'a' + i % 26); };
    UnicodeString expected;
    ByteBuilder sst = sstHead();
    sst.le16(kCount).u8(0x00);
    for (int i = 0; i < 5; ++i) {
        sst.u8(uint8_t(character(i, false)));
        expected.append(character(i, false));
    }
    BiffBuilder records;
    records.record(0x00FC, sst);
    bool wide = true;
    // The inner loop advances i, so this loop only flips the width. Pieces end at 12, 19, 26 and
    // so on up to 999, and the last one holds a single 16-bit character.
    for (int i = 5; i < kCount; wide = !wide) {
        ByteBuilder piece = ByteBuilder().u8(wide ? 0x01 : 0x00);
        for (const int end = std::min(i + 7, kCount); i < end; ++i) {
            expected.append(character(i, wide));
            wide ? piece.le16(character(i, wide)) : piece.u8(uint8_t(character(i, wide)));
        }
        if (i == kCount)
            latin(piece, "after");
        records.record(0x003C, piece);
        // An empty CONTINUE has no option byte, so it must be passed over without ending the
        // string or changing its width. The first one follows the piece that ends at i = 12.
        if (i % 3 == 0)
            records.record(0x003C, ByteBuilder());
    }
    ProbeReader reader;
    readGlobals(reader, records);
    EXPECT_EQ(sharedTexts(reader), (std::vector<UnicodeString>{expected, u"after"}));
}

TEST(XlsSharedStrings, TableStopsAtTheJoinedRecordLimit) {
    // One string fills each record; the CONTINUE that would take the table's data past the limit
    // is not part of it, and the globals loop goes on after it.
    constexpr uint32_t kRecordData = 8224;
    // Makes one string that takes exactly the given number of bytes: 3 for count and option byte,
    // the rest characters. No string is therefore cut by a record boundary.
    const auto string = [](uint32_t bytes, char c) {
        ByteBuilder b = ByteBuilder().le16(uint16_t(bytes - 3)).u8(0x00);
        return b.bytes(std::vector<uint8_t>(bytes - 3, uint8_t(c)));
    };
    // The number of full CONTINUE records that still fit after the SST record. The loop below
    // writes one more than that, which is the one to be left out.
    const uint32_t continues = (kBiffJoinedRecordLimit - kRecordData) / kRecordData;
    BiffBuilder records;
    records.record(0x00FC, sstHead().bytes(string(kRecordData - 8, 'a').data()));
    for (uint32_t i = 0; i <= continues; ++i)
        records.record(0x003C, string(kRecordData, char('b' + i % 24)));
    font(records, 200, "After");
    ProbeReader reader;
    readGlobals(reader, records);
    const std::vector<SST>& strings = reader.globals_.sharedStrings;
    ASSERT_EQ(strings.size(), continues + 1);
    // The last string kept comes from i = continues - 1. Letters repeat after 24 records, so its
    // neighbours differ from it and an error of one record is noticed.
    EXPECT_EQ(strings.back().text[0], char16_t('b' + (continues - 1) % 24));
    EXPECT_EQ(reader.globals_.getFontCount(), 1u);
}

TEST(XlsSharedStrings, RichTextAndFarEastData) {
    // A rich string whose characters end with the SST record and whose runs follow in a CONTINUE
    // (read from its first byte); then a string with runs and far-east data in one record.
    ByteBuilder sst = sstHead();
    // Option bit 0x08 announces formatting runs, and their count stands between the option byte
    // and the characters.
    sst.le16(3).u8(0x08).le16(2).text("abc");
    ByteBuilder runs = ByteBuilder().le16(0).le16(5).le16(2).le16(6);
    // 0x0C sets both 0x08 for runs and 0x04 for far-east data, whose 32-bit size follows the run
    // count. The data comes last, after the runs; "after" is read correctly only if exactly its 3
    // bytes are skipped.
    runs.le16(2).u8(0x0C).le16(1).le32(3).text("xy").le16(1).le16(7).bytes({0xF1, 0xF2, 0xF3});
    latin(runs, "after");
    ProbeReader reader;
    readGlobals(reader, BiffBuilder().record(0x00FC, sst).record(0x003C, runs));
    ASSERT_EQ(reader.globals_.sharedStrings.size(), 3u);
    const SST& rich = reader.globals_.sharedStrings[0];
    EXPECT_EQ(rich.text, UNICODE_STRING_SIMPLE("abc"));
    EXPECT_EQ(rich.runCount, 2u);
    EXPECT_EQ(rich.runs, (std::vector<STRUN>{{0, 5}, {2, 6}}));
    const SST& farEast = reader.globals_.sharedStrings[1];
    EXPECT_EQ(farEast.text, UNICODE_STRING_SIMPLE("xy"));
    EXPECT_EQ(farEast.runs, (std::vector<STRUN>{{1, 7}}));
    EXPECT_EQ(reader.globals_.sharedStrings[2].text, UNICODE_STRING_SIMPLE("after"));
}

// An entry is added once its count and option byte are complete. If its characters or runs then
// break off, it stays as an empty text and the table ends; if the header itself is cut, no entry
// is added.
TEST(XlsSharedStrings, BrokenTablesEndWithTheEntryBeingFilledEmpty) {
    struct Case {
        const char* name;
        BiffBuilder records;
        std::vector<UnicodeString> texts;
    };
    const auto sstWith = [](const ByteBuilder& strings) {
        ByteBuilder b = sstHead();
        return b.bytes(strings.data());
    };
    ByteBuilder split;
    latin(split, "one").le16(6).u8(0).text("tw");
    ByteBuilder halfHeader;
    latin(halfHeader, "one").le16(6);  // the option byte would be in the next record
    ByteBuilder halfCharacter;
    latin(halfCharacter, "one").le16(2).u8(0x01).le16('a').u8('b');  // half of the second character
    ByteBuilder optionByteOnly;
    latin(optionByteOnly, "one").le16(3).u8(0).text("t");  // goes on in a CONTINUE of its option byte alone
    ByteBuilder halfRun;
    // The text "r" is complete here, but the second run is cut after two of its four bytes. A run
    // may not span records, so the entry ends up empty even though its characters were read.
    latin(halfRun, "one").le16(1).u8(0x08).le16(2).text("r").le16(0).le16(1).le16(1);  // a run and a half
    Case cases[] = {
        {"no CONTINUE", BiffBuilder().record(0x00FC, sstWith(split)), {u"one", u""}},
        {"header split",
         BiffBuilder().record(0x00FC, sstWith(halfHeader)).record(0x003C, ByteBuilder().u8(0).text("x")),
         {u"one"}},
        {"character split",
         BiffBuilder().record(0x00FC, sstWith(halfCharacter)).record(0x003C, ByteBuilder().u8(0).u8('c')),
         {u"one", u""}},
        {"option byte only",
         BiffBuilder()
             .record(0x00FC, sstWith(optionByteOnly))
             .record(0x003C, ByteBuilder().u8(0))
             .record(0x003C, ByteBuilder().u8(0).text("wo")),
         {u"one", u""}},
        {"run split",
         BiffBuilder().record(0x00FC, sstWith(halfRun)).record(0x003C, ByteBuilder().le16(2)),
         {u"one", u""}},
        {"too short", BiffBuilder().record(0x00FC, ByteBuilder().le32(1).le16(1)), {}},
    };
    // The reference is not const because each case's records get one more record before they are
    // read.
    for (Case& c : cases) {
        // A FONT after the table is still read by the globals loop.
        font(c.records, 200, "After");
        ProbeReader reader;
        readGlobals(reader, c.records);
        EXPECT_EQ(sharedTexts(reader), c.texts) << c.name;
        EXPECT_EQ(reader.globals_.getFontCount(), 1u) << c.name;
    }
}

class XlsSharedStringsWorkbook : public WriterTest {};
KVO_ON_BOTH_WRITERS(XlsSharedStringsWorkbook);

TEST_P(XlsSharedStringsWorkbook, TableOverSeveralRecords) {
    ProbeReader reader;
    reader.Init(workbook("cells"), 0, -1, false);
    reader.GetWorkbook(false);
    const std::vector<SST>& strings = reader.globals_.sharedStrings;
    // Looks for an exact match anywhere in the table, since the order of strings is up to the
    // program that wrote the workbook.
    const auto find = [&strings](const UnicodeString& text) {
        return std::ranges::find(strings, text, &SST::text) != strings.end();
    };
    EXPECT_TRUE(find(u"Text"));
    EXPECT_TRUE(find(u"Shared string number 0"));
    EXPECT_TRUE(find(u"Shared string number 299"));
    // 9000 bytes exceed the 8224 bytes of data a record holds, so the string must be joined from
    // two records. The 6000 16-bit characters below take 12000 bytes and are split likewise.
    EXPECT_TRUE(find(UnicodeString(9000, U'x', 9000))) << "8-bit characters over two records";
    EXPECT_TRUE(find(UnicodeString(6000, U'\u65E5', 6000))) << "16-bit characters over two records";
    const auto rich = std::ranges::find(strings, UnicodeString(u"Rich text"), &SST::text);
    if (gnumeric()) {
        EXPECT_EQ(rich, strings.end()) << "Gnumeric writes rich text as an RSTRING cell, not a shared string";
    } else {
        // Must stop the test on failure, because the lines below dereference the iterator.
        ASSERT_NE(rich, strings.end());
        EXPECT_FALSE(rich->runs.empty());
        EXPECT_EQ(rich->runs.size(), rich->runCount);
    }
    // A table that breaks off inside a string leaves an empty entry, so finding none speaks for
    // every string having been read through.
    EXPECT_EQ(std::ranges::count_if(strings, [](const SST& s) { return s.text.isEmpty(); }), 0);

    // Fonts, formats and cell formats of the same workbook.
    EXPECT_GE(reader.globals_.getFontCount(), 6u);
    // The getter returns a comma-separated list, so position 0 means that the font's own name
    // leads it.
    EXPECT_EQ(reader.getXFFontName(0).indexOf(u"DejaVu Sans"), 0);
    EXPECT_GE(reader.globals_.getXFCount(), 16u);
    EXPECT_EQ(reader.getFormatRecord(164), UNICODE_STRING_SIMPLE("General"));
}
