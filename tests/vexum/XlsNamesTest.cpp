/*
 * Checks how defined names become print areas, mostly from records built byte by byte. The SUPBOOK
 * of this workbook sets selfSupbook_, EXTERNSHEET entries then tie an index to a range of its
 * sheets, and the formula of a NAME record points at those entries. The reader needs the records
 * in that order, since each step looks up the result of the one before. The last test reads the
 * same workbook as saved by two writers.
 */
#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "WriterFixtures.h"

using namespace vexumtest;
using KvoCommon::KVRectT;
using Rect = KVRectT<int32_t>;

namespace {

// SUPBOOK of this workbook (marker 0x0401) or of another one.
ByteBuilder selfSupbook() { return ByteBuilder().le16(3).le16(0x0401); }
// The second word is the length of the name that follows; in selfSupbook() the marker stands in
// its place, which is how the two are told apart.
ByteBuilder otherSupbook() { return ByteBuilder().le16(1).le16(5).u8(0).text("other"); }

struct Xti {
    uint16_t supbook, first, last;
};
ByteBuilder externSheet(const std::vector<Xti>& entries) {
    ByteBuilder b;
    b.le16(uint16_t(entries.size()));
    for (const Xti& e : entries)
        b.le16(e.supbook).le16(e.first).le16(e.last);
    return b;
}

// ptgArea3d: external-sheet index, rows, columns.
ByteBuilder area3d(uint16_t xti, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right, uint8_t token = 0x3B) {
    // The top two bits of each column word are flags that the reader must mask off: a last column
    // of 3 is stored as 0xC003.
    return ByteBuilder().u8(token).le16(xti).le16(top).le16(bottom).le16(left | 0xC000).le16(right | 0xC000);
}

// NAME: options, name length, built-in code, then the formula.
ByteBuilder name(const ByteBuilder& formula, uint8_t builtIn = 6, uint16_t options = 0x0020, int formulaLength = -1) {
    // A formulaLength of -1 writes the true size; another value lets a test declare a length that
    // disagrees with the bytes. With the default options and built-in code the name is a print
    // area.
    return ByteBuilder()
        .le16(options)
        .u8(0)
        .u8(1)
        .le16(formulaLength < 0 ? uint16_t(formula.size()) : uint16_t(formulaLength))
        .le16(0)
        .le16(1)
        .zeros(4)
        .u8(0)
        .u8(builtIn)
        .bytes(formula.data());
}

std::vector<Rect> printAreas(const ProbeReader& reader) { return reader.globals_.printAreas; }

}  // namespace

TEST(XlsExternalSheets, SelfSupbookAndExternSheetEntries) {
    ProbeReader reader;
    read(reader, globals({}, BiffBuilder()
                                 .record(0x01AE, otherSupbook())
                                 .record(0x03AE, selfSupbook())  // same type, but not a SUPBOOK number
                                 .record(0x01AE, selfSupbook())
                                 .record(0x0017, externSheet({{1, 0, 2}, {0, 4, 4}}))
                                 .record(0x0017, ByteBuilder().le16(100).le16(1).le16(7).le16(7))
                                 .record(0x003C, externSheet({{1, 9, 9}}))));  // a CONTINUE is not read
    // SUPBOOK records are numbered from 0 in the order they come, so the other workbook is 0 and
    // this one is 1; the 0x03AE record takes no number.
    EXPECT_EQ(reader.selfSupbook_, 1);
    ASSERT_EQ(reader.externSheets_.size(), 3u) << "a count past the record is cut to its entries";
    const XlsXTI* xti = nullptr;
    reader.getExternSheetRecord(0, &xti);
    ASSERT_NE(xti, nullptr);
    EXPECT_EQ(std::tie(xti->supbookIndex, xti->firstSheet, xti->lastSheet),
              std::tuple(uint16_t(1), uint16_t(0), uint16_t(2)));
    // A second EXTERNSHEET appends to the first, so its one entry follows entries 0 and 1.
    reader.getExternSheetRecord(2, &xti);
    EXPECT_EQ(xti->firstSheet, 7);
    reader.getExternSheetRecord(3, &xti);
    EXPECT_EQ(xti, nullptr);
    EXPECT_EQ(reader.getSupbookRecord(1), UnicodeString());
    EXPECT_EQ(reader.getSupbookRecord(0), UNICODE_STRING_SIMPLE("ExternSheet"));

    // EXTERNSHEET before the SUPBOOK of this workbook adds nothing.
    ProbeReader early;
    read(early, globals({}, BiffBuilder()
                                .record(0x0017, externSheet({{0, 0, 0}}))
                                .record(0x01AE, selfSupbook())
                                .record(0x0018, name(area3d(0, 0, 9, 0, 3)))));
    const XlsXTI* none = nullptr;
    early.getExternSheetRecord(0, &none);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(early.globals_.printAreas.empty());
}

TEST(XlsNames, PrintAreasOfThisWorkbook) {
    struct Case {
        const char* name;
        ByteBuilder record;
        std::vector<Rect> areas;
        std::vector<uint16_t> sheets;
    };
    // The length 23 covers two area tokens of 11 bytes each and the closing union byte. 0x5B is
    // the same token as 0x3B in another class.
    const ByteBuilder twoAreas = ByteBuilder()
                                     .u8(0x29)
                                     .le16(23)
                                     .bytes(area3d(0, 0, 9, 0, 3).data())
                                     .bytes(area3d(1, 14, 19, 4, 5, 0x5B).data())
                                     .u8(0x10);
    // The reader must step over each of these tokens by its exact size, or it would take operand
    // bytes for the next token. The choose count of 1 is followed by two words, one more than the
    // count.
    const ByteBuilder mixed = ByteBuilder()
                                  .u8(0x17)
                                  .u8(2)
                                  .u8(0)
                                  .text("ab")  // a string
                                  .u8(0x19)
                                  .u8(0x04)
                                  .le16(1)
                                  .le16(0)
                                  .le16(0)  // a choose attribute
                                  .bytes(ByteBuilder().u8(0x2D).le16(1).le16(2).le16(3).le16(4).data())  // 2-D area
                                  .bytes(area3d(2, 5, 5, 7, 7, 0x7B).data());
    // Stored last rows and columns are inclusive, while the rectangles end one past them: rows 0
    // to 9 and columns 0 to 3 become {0, 0, 4, 10}. Each area also adds a first and last sheet to
    // printAreaSheets, so external entry 0, which is {1, 2, 2}, gives 2, 2.
    Case cases[] = {
        {"one 3-D area", name(area3d(0, 0, 9, 0, 3)), {{0, 0, 4, 10}}, {2, 2}},
        {"two areas joined by a union", name(twoAreas), {{0, 0, 4, 10}, {4, 14, 6, 20}}, {2, 2, 0, 1}},
        {"after other tokens; the 2-D area is dropped", name(mixed), {{7, 5, 8, 6}}, {2, 2}},
        {"another workbook's sheet", name(area3d(3, 0, 9, 0, 3)), {}, {}},
        {"past the external sheets", name(area3d(9, 0, 9, 0, 3)), {}, {}},
        {"print titles", name(area3d(0, 0, 0, 0, 255), 7), {}, {}},
        {"not built-in", name(area3d(0, 0, 9, 0, 3), 6, 0x0000), {}, {}},
        {"no formula", name(area3d(0, 0, 9, 0, 3), 6, 0x0020, 0), {}, {}},
        {"a formula longer than the record", name(area3d(0, 0, 9, 0, 3), 6, 0x0020, 400), {{0, 0, 4, 10}}, {2, 2}},
        {"an area past the formula's end", name(area3d(0, 0, 9, 0, 3), 6, 0x0020, 8), {}, {}},
        {"an unknown token first", name(ByteBuilder().u8(0x18).bytes(area3d(0, 0, 9, 0, 3).data())), {}, {}},
        {"a choose past the formula",
         name(ByteBuilder().u8(0x19).u8(0x04).le16(0xFFFF).bytes(area3d(0, 0, 9, 0, 3).data())),
         {},
         {}},
    };
    // External entry 3 belongs to SUPBOOK 0, the other workbook, and entry 9 does not exist, so
    // neither gives an area. A declared length of 400 is cut to the record, but 8 is too short for
    // the 11-byte token, which is dropped.
    for (const Case& c : cases) {
        ProbeReader reader;
        read(reader, globals({}, BiffBuilder()
                                     .record(0x01AE, otherSupbook())
                                     .record(0x01AE, selfSupbook())
                                     .record(0x0017, externSheet({{1, 2, 2}, {1, 0, 1}, {1, 2, 2}, {0, 0, 0}}))
                                     .record(0x0018, c.record)));
        EXPECT_EQ(printAreas(reader), c.areas) << c.name;
        EXPECT_EQ(reader.globals_.printAreaSheets, c.sheets) << c.name;
    }
}

TEST(XlsNames, TokenSizes) {
    struct Case {
        std::vector<uint8_t> token;
        uint16_t size;
    } cases[] = {
        {{0x24}, 4},
        {{0x44}, 4},  // the value class folds onto the reference class
        {{0x64}, 4},
        {{0x01}, 4},
        {{0x17, 3, 0x01}, 8},
        {{0x17, 3, 0x09}, 10},
        {{0x19, 0x04, 3, 0}, 11},
        {{0x19, 0x04, 0xFF, 0xFF}, 0xFFFF},  // a choose that no record can hold
        {{0x19, 0x01}, 3},
        {{0x20}, 7},
        {{0x21}, 2},
        {{0x22}, 3},
        {{0x25}, 8},
        {{0x26, 0, 0, 0, 0, 10, 0}, 16},
        {{0x39}, 6},
        {{0x3A}, 6},
        {{0x3B}, 10},
        {{0x5D}, 10},
        {{0x00}, 0xFFFF},
        {{0x18}, 0xFFFF},
        {{0x38}, 0xFFFF},
        {{0x40 | 0x18}, 0xFFFF},
    };
    // Sizes leave out the token byte itself, and 0xFFFF means the token cannot be stepped over. A
    // string of 3 wide characters takes 2 + 3 * 2 = 8 bytes, and flag 0x08 adds 2 more. A choose
    // of 3 takes 3 + 4 * 2 = 11.
    for (const Case& c : cases) {
        ProbeReader reader;
        std::istringstream in = workbookStream(BiffBuilder().bof(BiffBuilder::kGlobals).record(0x0018, c.token).eof());
        reader.Init(&in, 0, -1, false);
        XlsBiffRecord& record = reader.record_;
        // The first GetRecord and SkipRecord pass the BOF, and the second GetRecord makes the NAME
        // record current. Its first data byte is at offset 4, after the four-byte record header.
        record.GetRecord();
        record.SkipRecord();
        record.GetRecord();
        EXPECT_EQ(reader.getTokenSize(4), c.size) << std::hex << int(c.token[0]);
    }
}

class XlsNamesWorkbook : public WriterTest {};
KVO_ON_BOTH_WRITERS(XlsNamesWorkbook);

TEST_P(XlsNamesWorkbook, PrintAreasAndTitles) {
    ProbeReader reader;
    reader.Init(workbook("page-setup"), 0, -1, false);
    reader.GetWorkbook(false);
    EXPECT_EQ(printAreas(reader), (std::vector<Rect>{{0, 0, 4, 10}, {4, 14, 6, 20}, {1, 1, 3, 5}}));
    // One first and last pair per area: two areas lie on sheet 0 and the third on sheet 1.
    EXPECT_EQ(reader.globals_.printAreaSheets, (std::vector<uint16_t>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(reader.getSupbookRecord(reader.selfSupbook_), UnicodeString());
    // The second sheet's entry: LibreOffice writes it as entry 1, Gnumeric as entry 0 (its table
    // holds the sheets that names refer to, in its own order).
    const XlsXTI* xti = nullptr;
    reader.getExternSheetRecord(gnumeric() ? 0 : 1, &xti);
    ASSERT_NE(xti, nullptr);
    EXPECT_EQ(xti->supbookIndex, reader.selfSupbook_);
    EXPECT_EQ(std::pair(xti->firstSheet, xti->lastSheet), std::pair(uint16_t(1), uint16_t(1)));
}
