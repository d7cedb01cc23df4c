/*
 * Checks the in-memory workbook model without parsing a stream. The tests fill a ProbeReader's
 * sheets_, globals_ and externSheets_, or a bare BiffSheetRecord, by hand and then call the
 * lookups on them. Lookups that return through an out pointer are tried with a hit and with a
 * miss, which gives null or a fallback record. The later tests cover what a sheet does itself:
 * defaults, paper sizes, copying and iteration by key.
 */
#include <gtest/gtest.h>

#include "WorkbookFixtures.h"

using namespace vexumtest;

namespace {

// The reference stays valid when more sheets are added, because the vector holds pointers and
// growth does not move the records.
BiffSheetRecord& addSheet(ProbeReader& reader) {
    reader.sheets_.push_back(std::make_unique<BiffSheetRecord>());
    return *reader.sheets_.back();
}

XlsChart chartOf(std::vector<uint8_t> bytes) {
    XlsChart chart;
    chart.bytes = std::move(bytes);
    return chart;
}

XlsRow rowWithCells(uint16_t row, std::initializer_list<uint16_t> columns) {
    XlsRow r;
    r.row = row;
    for (uint16_t column : columns) {
        XlsCell cell;
        cell.row = row;
        cell.column = column;
        r.cells.insert(cell);
    }
    return r;
}

}  // namespace

TEST(BiffRecordAccessors, ChartDataBySheetAndChart) {
    ProbeReader reader;
    addSheet(reader);
    // Each chart is filled with its own length, so bytes[0] tells which one came back: sheet 1
    // holds sizes 1 and 2, sheet 2 holds size 3, sheet 0 has none.
    addSheet(reader).charts = {chartOf({1}), chartOf({2, 2})};
    addSheet(reader).charts = {chartOf({3, 3, 3})};
    struct Case {
        int sheet;
        unsigned chart;
        unsigned size;
    } cases[] = {
        {-1, 0, 1}, {-1, 1, 2}, {1, 1, 2}, {2, 0, 3},  // -1: the first sheet that holds a chart
        {0, 0, 0},  {2, 1, 0},  {3, 0, 0}, {-2, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts as a non-null address, so the null check below proves that a failed lookup clears
        // the pointer.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
        EXPECT_EQ(reader.getChartData(c.sheet, c.chart, &bytes), c.size) << c.sheet << "," << c.chart;
        if (c.size)
            EXPECT_EQ(bytes[0], c.size);
        else
            EXPECT_EQ(bytes, nullptr);
    }
    EXPECT_EQ(reader.getChartCount(1), 2u);
    EXPECT_EQ(reader.getChartCount(3), 0u);

    ProbeReader none;
    addSheet(none);
    const uint8_t* bytes = nullptr;
    EXPECT_EQ(none.getChartData(-1, 0, &bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
}

TEST(BiffRecordAccessors, RecordLookupsFallBackAsDocumented) {
    ProbeReader reader;
    const XlsXF* xf = &reader.globals_.xfRecords.emplace_back();
    reader.getXFRecord(0, &xf);
    EXPECT_EQ(xf, &reader.globals_.xfRecords[0]);
    // Fewer than 16 records: an index past them gives a default record, not record 15.
    reader.getXFRecord(7, &xf);
    ASSERT_NE(xf, nullptr);
    EXPECT_EQ(xf->locked, 1u);
    // With more than 16 records, an index past the end falls back to record 15: here 19 is the
    // last valid index.
    reader.globals_.xfRecords.resize(20);
    reader.getXFRecord(19, &xf);
    EXPECT_EQ(xf, &reader.globals_.xfRecords[19]);
    reader.getXFRecord(20, &xf);
    EXPECT_EQ(xf, &reader.globals_.xfRecords[15]);
    reader.globals_.xfRecords.clear();
    reader.getXFRecord(0, &xf);
    EXPECT_EQ(xf, nullptr);

    // A non-null address of the wrong type, never to be dereferenced; it shows that getFontRecord
    // writes null when there are no fonts.
    const XlsFont* font = reinterpret_cast<const XlsFont*>(&reader);
    reader.getFontRecord(0, &font);
    EXPECT_EQ(font, nullptr);
    reader.globals_.fonts.resize(2);
    reader.getFontRecord(1, &font);
    EXPECT_EQ(font, &reader.globals_.fonts[1]);
    reader.getFontRecord(2, &font);
    EXPECT_EQ(font, &reader.globals_.fonts[0]);

    reader.globals_.numberFormats.clear();  // without the built-in formats
    EXPECT_EQ(reader.getFormatRecord(14), UnicodeString());
    reader.globals_.insertFormat(0, UNICODE_STRING_SIMPLE("General"));
    reader.globals_.insertFormat(14, UNICODE_STRING_SIMPLE("d/m"));
    // The second insert under key 14 replaces the first. A missing key such as 15 gives the format
    // under key 0, or an empty string while that is missing too.
    reader.globals_.insertFormat(14, UNICODE_STRING_SIMPLE("yyyy/m/d"));
    EXPECT_EQ(reader.getFormatRecord(14), UNICODE_STRING_SIMPLE("yyyy/m/d"));
    EXPECT_EQ(reader.getFormatRecord(15), UNICODE_STRING_SIMPLE("General"));
    EXPECT_EQ(reader.getFormatRecord(0xFFFFFFFFu), UNICODE_STRING_SIMPLE("General"));
}

TEST(BiffRecordAccessors, CellsPaletteAndExternalSheets) {
    ProbeReader reader;
    addSheet(reader).rows[2] = rowWithCells(2, {0, 3});
    const XlsCell* cell = nullptr;
    reader.getCellData(0, 2, 3, &cell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->column, 3);
    // One miss each by column, row and sheet. Column 0x10003 has 3 in its low 16 bits and must not
    // be cut down to the existing column 3.
    for (const auto& [sheet, row, column] : {std::tuple{0u, 2u, 1u}, {0u, 1u, 0u}, {1u, 2u, 0u}, {0u, 2u, 0x10003u}}) {
        reader.getCellData(sheet, row, column, &cell);
        EXPECT_EQ(cell, nullptr) << sheet << "," << row << "," << column;
    }

    reader.globals_.palette.clear();  // without the default palette
    const std::pair<unsigned, uint32_t> fallbacks[] = {{0, 0}, {8, 0}, {64, 0}, {65, 0xFFFFFF}, {80, 0xFFFFE1}, {81, 0}};
    for (const auto& [index, rgb] : fallbacks)
        EXPECT_EQ(reader.getPaletteRGB(index).getRGB(), rgb) << index;
    reader.globals_.palette = {KvoCommon::KVColor(0x123456u), KvoCommon::KVColor(0xABCDEFu)};
    EXPECT_EQ(reader.getPaletteRGB(1).getRGB(), 0xABCDEFu);
    EXPECT_EQ(reader.getPaletteRGB(65).getRGB(), 0xFFFFFFu);

    reader.externSheets_ = {XlsXTI{0, 1, 2}};
    const XlsXTI* xti = nullptr;
    reader.getExternSheetRecord(0, &xti);
    ASSERT_NE(xti, nullptr);
    EXPECT_EQ(xti->lastSheet, 2);
    reader.getExternSheetRecord(1, &xti);
    EXPECT_EQ(xti, nullptr);

    // Until selfSupbook_ is set, neither index counts as this workbook's own. Once it is 1, index
    // 1 gives an empty string.
    EXPECT_EQ(reader.getSupbookRecord(0), UNICODE_STRING_SIMPLE("ExternSheet"));
    EXPECT_EQ(reader.getSupbookRecord(0xFFFE), UNICODE_STRING_SIMPLE("ExternSheet"));
    reader.selfSupbook_ = 1;
    EXPECT_EQ(reader.getSupbookRecord(1), UnicodeString());
    EXPECT_EQ(reader.getSupbookRecord(0), UNICODE_STRING_SIMPLE("ExternSheet"));

    // There are 72 points to the inch: 0.75 * 72 = 54.
    EXPECT_DOUBLE_EQ(BiffRecord::XlsInchToPoint(0.75), 54.0);
}

TEST(BiffRecordAccessors, TextHelpers) {
    const UnicodeString text = UNICODE_STRING_SIMPLE("ab,c d");
    const UnicodeString separators = UNICODE_STRING_SIMPLE(", ");
    struct Case {
        int start, pbrk, spnp;
    } cases[] = {{0, 2, 0}, {2, 2, 3}, {3, 4, 3}, {5, -1, 5}, {6, -1, -1}, {-1, -1, -1}};
    // SSstrpbrk finds the first separator at or after start, SSstrspnp the first character that is
    // not one. From 3, the 'c', they give 4 (the space) and 3 itself. A start of 6, the text's
    // length, or of -1 gives -1.
    for (const Case& c : cases) {
        EXPECT_EQ(BiffRecord::SSstrpbrk(text, c.start, separators), c.pbrk) << c.start;
        EXPECT_EQ(BiffRecord::SSstrspnp(text, c.start, separators), c.spnp) << c.start;
    }
    EXPECT_EQ(BiffRecord::SSstrspnp(UNICODE_STRING_SIMPLE(",,"), 0, separators), -1);
    // Only the ASCII letters and digits count: the underscore and the accented letter give 0, as
    // do positions outside the text.
    const UnicodeString mixed(u"a9_\u00e9Z");
    for (const auto& [position, alnum] : {std::pair{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {-1, 0}})
        EXPECT_EQ(BiffRecord::SSisalnum(mixed, position), alnum) << position;
}

TEST(BiffSheetRecord, ClearRestoresDefaultsAndTheA4Page) {
    BiffSheetRecord sheet;
    // A new record has no page size yet; clear() sets one that matches paper 9.
    EXPECT_EQ(sheet.pageWidth, 0.0);
    sheet.rows[1] = rowWithCells(1, {0});
    sheet.charts.push_back(chartOf({1}));
    sheet.scale = 40;
    sheet.paperSize = 1;
    sheet.leftMargin = 1;
    sheet.displayZeros = false;
    sheet.clear();
    EXPECT_TRUE(sheet.rows.empty());
    EXPECT_TRUE(sheet.charts.empty());
    EXPECT_EQ(sheet.scale, 100);
    EXPECT_EQ(sheet.paperSize, 9);
    EXPECT_DOUBLE_EQ(sheet.leftMargin, 56.69);
    EXPECT_DOUBLE_EQ(sheet.topMargin, 70.87);
    EXPECT_TRUE(sheet.displayZeros);
    EXPECT_DOUBLE_EQ(sheet.pageWidth, 595.28);
    EXPECT_DOUBLE_EQ(sheet.pageHeight, 841.89);
}

TEST(BiffSheetRecord, PaperSizesAndOrientation) {
    struct Case {
        uint16_t paper;
        uint32_t portrait;
        uint16_t wantPaper;
        double width, height;
    } cases[] = {
        {1, 1, 1, 612, 792},  {1, 0, 1, 792, 612},       {0, 1, 9, 595.28, 841.89}, {118, 1, 118, 1298.27, 918.43},
        {119, 1, 9, 595.28, 841.89}, {92, 0, 9, 841.89, 595.28}, {66, 1, 66, 1190.55, 1683.78},
    };
    for (const Case& c : cases) {
        BiffSheetRecord sheet;
        sheet.paperSize = c.paper;
        sheet.portrait = c.portrait;
        // Derives the page size in points from paperSize and portrait, so both must be set first.
        // Papers 0, 92 and 119 are rewritten to 9, and orientation still applies: 92 with portrait
        // 0 gives 841.89 by 595.28.
        sheet.convertPaperSize();
        EXPECT_EQ(sheet.paperSize, c.wantPaper) << c.paper;
        EXPECT_DOUBLE_EQ(sheet.pageWidth, c.width) << c.paper;
        EXPECT_DOUBLE_EQ(sheet.pageHeight, c.height) << c.paper;
    }
}

TEST(BiffSheetRecord, PageSheetDefaultRowHeightAndCopy) {
    BiffSheetRecord sheet;
    EXPECT_EQ(sheet.hasPageSheet(), 0);
    sheet.usedEndRow = 1;
    EXPECT_EQ(sheet.hasPageSheet(), 0) << "a row but no column";
    sheet.usedEndColumn = 1;
    EXPECT_EQ(sheet.hasPageSheet(), 1);
    BiffSheetRecord chartOnly;
    chartOnly.charts.push_back(chartOf({}));
    EXPECT_EQ(chartOnly.hasPageSheet(), 1);

    ProbeReader reader;
    sheet.setDefaultRowHeight(nullptr);
    sheet.setDefaultRowHeight(&reader);
    EXPECT_EQ(sheet.defaultRowHeight, 0) << "no reader, no font: unchanged";
    reader.globals_.fonts.resize(1);
    // The default row height is taken from font 0 as 1.2 times its height.
    reader.globals_.fonts[0].height = 200;
    sheet.setDefaultRowHeight(&reader);
    EXPECT_EQ(sheet.defaultRowHeight, 240);

    sheet.rows[4] = rowWithCells(4, {1});
    BiffSheetRecord copy;
    copy.copySheetRecord(sheet);
    XlsCell added;
    added.column = 2;
    // If the two sheets shared their cells, this insert would also raise the original's count to
    // 2.
    copy.rows[4].cells.insert(added);
    EXPECT_EQ(sheet.rows[4].cells.size(), 1u) << "the copy shares no cells";
    EXPECT_EQ(copy.rows[4].cells.size(), 2u);
    EXPECT_EQ(copy.defaultRowHeight, 240);
}

TEST(XlsMapIterator, WalksRowsAndCellsInKeyOrder) {
    BiffSheetRecord sheet;
    sheet.rows[7] = rowWithCells(7, {5, 2, 9});
    sheet.rows[3] = rowWithCells(3, {});
    BiffSheetRecord::XlsRowMapIterator rows(sheet);
    EXPECT_TRUE(rows.isBegin());
    EXPECT_EQ(rows.getKey(), 3u);
    EXPECT_EQ((rows++).getKey(), 3u);
    EXPECT_FALSE(rows.isBegin());
    ASSERT_EQ(rows.getValue(), &sheet.rows[7]);

    XlsRow::XlsCellMapIterator cells(rows.getValue());
    std::vector<unsigned> keys;
    for (; !cells.isEnd(); ++cells)
        keys.push_back(cells.getValue()->column);
    EXPECT_EQ(keys, (std::vector<unsigned>{2, 5, 9}));
    EXPECT_EQ(cells.getValue(), nullptr);
    ++cells;
    EXPECT_TRUE(cells.isEnd());

    EXPECT_TRUE(cells.find(5));
    EXPECT_EQ(cells.getKey(), 5u);
    // 0x10005 has 5 in its low 16 bits, so a lookup that cut the key would find column 5. A failed
    // find moves the iterator to the end.
    EXPECT_FALSE(cells.find(0x10005)) << "a key beyond the column range";
    EXPECT_TRUE(cells.isEnd());
    EXPECT_FALSE(rows.find(4));
    EXPECT_TRUE(rows.isEnd());

    BiffSheetRecord empty;
    BiffSheetRecord::XlsRowMapIterator none(empty);
    EXPECT_TRUE(none.isBegin() && none.isEnd());
}

TEST(XlsSheet, KindAndVisibilityFromTheOptions) {
    // The low two bits hide a sheet when they are 1 or 2, but not 3. A chart sheet needs the value
    // 2 above the low byte: 0x1200 still counts although bit 12 is set, while 0x0600 does not, so
    // testing bit 0x0200 alone is not enough.
    const std::tuple<uint16_t, int, int> cases[] = {
        {0x0000, 0, 0}, {0x0001, 0, 1}, {0x0002, 0, 1}, {0x0003, 0, 0},
        {0x0200, 1, 0}, {0x0202, 1, 1}, {0x1200, 1, 0}, {0x0600, 0, 0},
    };
    for (const auto& [options, chart, hidden] : cases) {
        XlsSheet sheet;
        sheet.options = options;
        EXPECT_EQ(sheet.isChartSheet(), chart) << std::hex << options;
        EXPECT_EQ(sheet.isHiddenSheet(), hidden) << std::hex << options;
    }
}
