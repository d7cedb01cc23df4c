/*
 * Checks that page setup records end up in the right fields of a BiffSheetRecord, and that column
 * widths and row heights are worked out from them. Hand-built worksheets go through readSheet()
 * and include records that are too short or declare more entries than they hold. The width and
 * height test fills a sheet directly, and the last test reads a workbook saved by two writers.
 */
#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "WriterFixtures.h"

using namespace vexumtest;
using KvoCommon::KVRectT;

namespace {

ByteBuilder word(uint16_t value) { return ByteBuilder().le16(value); }

ByteBuilder headerText(const std::string& text) { return ByteBuilder().le16(uint16_t(text.size())).u8(0).text(text); }

}  // namespace

TEST(XlsPageSetup, MarginsFlagsAndDefaultRowHeight) {
    BiffBuilder records;
    // Margins are stored in inches and kept in points, so 0.75 becomes 54 and 2.0 becomes 144.
    records.record(0x0026, ByteBuilder().leF64(0.75))
        .record(0x0027, ByteBuilder().leF64(1.0))
        .record(0x0028, ByteBuilder().leF64(0.5))
        .record(0x0029, ByteBuilder().leF64(2.0))
        .record(0x0026, ByteBuilder().zeros(7))  // too short: the left margin stays
        .record(0x0083, word(1))
        .record(0x0084, word(1))
        .record(0x002A, word(0))
        .record(0x002B, word(0))
        .record(0x023E, word(0x06B6 & ~0x0010))
        .record(0x0225, ByteBuilder().le16(0x0001).le16(330));
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records));
    const BiffSheetRecord& sheet = reader.sheet(0);
    EXPECT_DOUBLE_EQ(sheet.leftMargin, 54.0);
    EXPECT_DOUBLE_EQ(sheet.rightMargin, 72.0);
    EXPECT_DOUBLE_EQ(sheet.topMargin, 36.0);
    EXPECT_DOUBLE_EQ(sheet.bottomMargin, 144.0);
    EXPECT_EQ(sheet.centredHorizontally, 1u);
    EXPECT_EQ(sheet.centredVertically, 1u);
    EXPECT_EQ(sheet.printHeaders, 0);
    EXPECT_EQ(sheet.printGridlines, 0);
    // The 0x023E record above has bit 0x0010 cleared, and that alone turns the display of zeros
    // off.
    EXPECT_FALSE(sheet.displayZeros);
    EXPECT_EQ(sheet.defaultRowOptions, 1);
    EXPECT_EQ(sheet.defaultRowHeight, 330);

    // Without the records: the defaults.
    ProbeReader plain;
    readSheet(plain, {}, worksheet({}));
    const BiffSheetRecord& defaults = plain.sheet(0);
    EXPECT_DOUBLE_EQ(defaults.leftMargin, 56.69);
    EXPECT_DOUBLE_EQ(defaults.bottomMargin, 70.87);
    EXPECT_EQ(defaults.printHeaders, 1);
    EXPECT_TRUE(defaults.displayZeros);
}

TEST(XlsPageSetup, HeaderFooterPageBreaksAndMergedRanges) {
    BiffBuilder records;
    records.record(0x0014, headerText("&CTitle"))
        .record(0x0015, headerText("&P"))
        .record(0x0014)                                           // empty: the header stays
        .record(0x0015, ByteBuilder().le16(9).u8(0).text("cut"))  // count past the record
        .record(0x001B, ByteBuilder().le16(2).le16(20).le16(0).le16(255).le16(40).le16(0).le16(255))
        .record(0x001B, ByteBuilder().le16(500).le16(60).le16(0).le16(255))  // count past the record
        .record(0x001A, ByteBuilder().le16(1).le16(3).le16(0).le16(0xFFFF))
        .record(0x00E5, ByteBuilder().le16(1).le16(2).le16(4).le16(1).le16(3))
        .record(0x00E5, ByteBuilder().le16(9).le16(0).le16(0).le16(5).le16(6).le16(7));  // count past the record
    ProbeReader reader;
    readSheet(reader, {}, worksheet(records));
    const BiffSheetRecord& sheet = reader.sheet(0);
    EXPECT_EQ(sheet.headerText, UNICODE_STRING_SIMPLE("&CTitle"));
    // A later record replaces the text of an earlier one, and a count of 9 over three characters
    // keeps those three.
    EXPECT_EQ(sheet.footerText, UNICODE_STRING_SIMPLE("cut"));
    // Each break is three words, of which only the first is kept. The second record adds to the
    // first, and its count of 500 yields the single entry it really holds.
    EXPECT_EQ(sheet.horizontalPageBreaks, (std::vector<uint16_t>{20, 40, 60}));
    EXPECT_EQ(sheet.verticalPageBreaks, (std::vector<uint16_t>{3}));
    // The record stores first row, last row, first column, last column, and the rectangle keeps
    // the last ones inclusive, unlike print areas. In the second record the lone word 7 is too
    // short for a range and is dropped.
    EXPECT_EQ(sheet.mergedRanges, (std::vector<KVRectT<int32_t>>{{.left = 1, .top = 2, .right = 3, .bottom = 4},
                                                                 {.left = 5, .top = 0, .right = 6, .bottom = 0}}));
}

TEST(XlsPageSetup, ColumnWidthsAndRowHeights) {
    BiffSheetRecord sheet;
    sheet.defaultColWidth = 8;
    EXPECT_FLOAT_EQ(sheet.getColWidth(0).pt(), 11.75f);
    // Columns 2 to 4, both included, are 20 points wide; column 5 falls back to the default width.
    // The sheet's scale is a percentage applied on top, so 50 halves the result.
    sheet.colInfos = {XlsColInfo{2, 4, 0, 20.0f}};
    EXPECT_FLOAT_EQ(sheet.getColWidth(3).pt(), 20.0f);
    EXPECT_FLOAT_EQ(sheet.getColWidth(5).pt(), 11.75f);
    sheet.scale = 50;
    EXPECT_FLOAT_EQ(sheet.getColWidth(4).pt(), 10.0f);

    sheet.scale = 100;
    XlsRow row;
    row.height = 255;
    sheet.rows[1] = row;
    row.height = 0x8000 | 255;  // bit 15 does not count
    sheet.rows[2] = row;
    row.hidden = 1;
    sheet.rows[3] = row;
    row.hidden = 0;
    row.collapsed = 1;
    sheet.rows[4] = row;
    sheet.defaultRowHeight = 300;
    // Heights are in twentieths of a point and come out at 0.9 of that: 255 / 20 * 0.9 = 11.475.
    // Hidden and collapsed rows give 0, and rows not in the map, -1 included, use the default: 300
    // / 20 * 0.9 = 13.5.
    const std::pair<int, float> heights[] = {{1, 11.475f}, {2, 11.475f}, {3, 0.0f}, {4, 0.0f}, {9, 13.5f}, {-1, 13.5f}};
    for (const auto& [r, height] : heights)
        EXPECT_FLOAT_EQ(sheet.getRowHeight(r).pt(), height) << r;
    sheet.scale = 200;
    EXPECT_FLOAT_EQ(sheet.getRowHeight(1).pt(), 22.95f);
}

class XlsPageSetupWorkbook : public WriterTest {};
KVO_ON_BOTH_WRITERS(XlsPageSetupWorkbook);

TEST_P(XlsPageSetupWorkbook, PageStyle) {
    ProbeReader reader;
    reader.Init(workbook("page-setup"), 0, -1, false);
    reader.GetWorkbook(false);
    ASSERT_EQ(reader.getSheetCount(), 2u);
    const BiffSheetRecord& sheet = reader.sheet(0);
    EXPECT_EQ(sheet.paperSize, 1);
    EXPECT_EQ(sheet.portrait, 0u);
    // Paper 1 is 612 by 792 points, and portrait 0 swaps the two.
    EXPECT_DOUBLE_EQ(sheet.pageWidth, 792.0);
    EXPECT_DOUBLE_EQ(sheet.pageHeight, 612.0);
    EXPECT_EQ(sheet.scale, 80);
    EXPECT_DOUBLE_EQ(sheet.leftMargin, 54.0);
    EXPECT_DOUBLE_EQ(sheet.rightMargin, 72.0);
    EXPECT_EQ(sheet.centredHorizontally, 1u);
    EXPECT_EQ(sheet.centredVertically, 0u);
    EXPECT_EQ(sheet.printHeaders, 1);
    EXPECT_EQ(sheet.printGridlines, 1);
    // Searched for instead of compared whole, so any codes stored around the text do not matter.
    EXPECT_GE(sheet.headerText.indexOf(u"Page header"), 0);
    EXPECT_GE(sheet.footerText.indexOf(u"Page footer"), 0);
    EXPECT_EQ(sheet.horizontalPageBreaks, (std::vector<uint16_t>{20}));
    EXPECT_EQ(sheet.verticalPageBreaks, (std::vector<uint16_t>{3}));
    std::vector<KVRectT<int32_t>> merged{{.left = 1, .top = 1, .right = 2, .bottom = 2},
                                         {.left = 4, .top = 9, .right = 5, .bottom = 11}};
    if (gnumeric())
        std::swap(merged[0], merged[1]);  // Gnumeric writes the merged ranges last one first
    EXPECT_EQ(sheet.mergedRanges, merged);
    EXPECT_EQ(sheet.getRowHeight(5).pt(), 0.0f) << "a hidden row";
    // Only the order of the two heights is checked, not their exact points.
    EXPECT_GT(sheet.getRowHeight(4).pt(), sheet.getRowHeight(3).pt()) << "a taller row";
    EXPECT_EQ(std::tie(sheet.usedEndRow, sheet.usedEndColumn), std::tuple(30u, uint16_t(6)));
    EXPECT_EQ(reader.sheet(1).scale, 80) << "the second sheet shares the page style";
}
