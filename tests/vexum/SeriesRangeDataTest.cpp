/*
 * Checks how series data are read from worksheet cells instead of the chart's cache. A reference
 * payload names an area through the workbook's external-sheet table, and buildRangeSeriesData
 * reads the areas, picks a merge pattern from their shapes and writes categories and values
 * alternately into a series. What a reference cannot supply stays flagged for the cache. Later
 * tests enter higher up: CSeriesFormat splits the payloads of its records and makes the series
 * when triggered, and convertVexum runs the whole path on real workbooks. The fixture workbook is
 * filled cell by cell, and this must happen before a reference is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <tuple>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/BiffSheetRecord.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesFormat.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "KvoGraphic/Vexum/chart/handlers/series/MergePatternChooser.h"
#include "KvoGraphic/Vexum/chart/handlers/series/SeriesRangeData.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"
#include "ElementXml.h"
#include "WriterFixtures.h"
#include "support/BiffBuilder.h"

using namespace Vexum;
using KvoGraphicVexum::XlsCell;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;

namespace {

// A workbook of two sheets and three external-sheet entries: 0 and 2 name sheet 0 and 1 of this
// workbook, 1 a sheet of another workbook; entry 3 has no first sheet (the next entry counts).
class Workbook : public KvoGraphicVexum::BiffRecord {
public:
    Workbook() {
        sheets_.push_back(std::make_unique<KvoGraphicVexum::BiffSheetRecord>());
        sheets_.push_back(std::make_unique<KvoGraphicVexum::BiffSheetRecord>());
        selfSupbook_ = 0;
        // Each entry holds a workbook index, a first sheet and a last sheet. The workbook index is
        // compared with selfSupbook_, so {1, 0, 0} lies outside this workbook. Entry 3 is followed
        // by one for sheet 1, which is the sheet that a reference through entry 3 ends up reading.
        externSheets_ = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0xFFFF, 0xFFFF}, {0, 1, 1}};
        KvoGraphicVexum::XlsXF xf;
        // XF 0 to 15 are copied before the format is set, so they have none. Only XF 16, added
        // next, has format 2.
        globals_.xfRecords.assign(16, xf);
        xf.formatIndex = 2;
        globals_.xfRecords.push_back(xf);
    }
    void text(unsigned sheet, uint16_t row, uint16_t column, const char16_t* text) {
        XlsCell cell = at(row, column);
        cell.type = XlsCell::kText;
        cell.text = text;
        put(sheet, cell);
    }
    // The default XF 15 has no number format, so such cells are written without "ifmt"; passing 16
    // gives them format 2.
    void number(unsigned sheet, uint16_t row, uint16_t column, double value, uint16_t xf = 15) {
        XlsCell cell = at(row, column);
        cell.type = XlsCell::kNumber;
        cell.numValue = value;
        cell.xfIndex = xf;
        put(sheet, cell);
    }
    // Stores a cell that exists but has no content. Readers treat this differently from a position
    // with no cell at all.
    void blank(unsigned sheet, uint16_t row, uint16_t column) { put(sheet, at(row, column)); }
    // A cell that shows shared string index, as the reader stores a LABELSST cell.
    void sharedText(unsigned sheet, uint16_t row, uint16_t column, uint32_t index) {
        KvoGraphicVexum::XlsCellStore& cells = sheets_[sheet]->rows[row].cells;
        // The row's store keeps only the index of the string, so it needs the list to look the
        // text up. The pointer is to the list itself and stays valid when strings are added to it.
        cells.setSharedStrings(&globals_.sharedStrings);
        cells.insertShared(row, column, 15, index);
    }
    // Hands out the list itself so that a test can fill it in place. A reference to one of its
    // strings may become invalid when another is added.
    std::vector<KvoGraphicVexum::SST>& sharedStrings() { return globals_.sharedStrings; }

private:
    static XlsCell at(uint16_t row, uint16_t column) {
        XlsCell cell;
        cell.row = row;
        cell.column = column;
        return cell;
    }
    // Stores cell in place of the one its column holds.
    void put(unsigned sheet, const XlsCell& cell) {
        KvoGraphicVexum::XlsCellStore& cells = sheets_[sheet]->rows[cell.row].cells;
        // A row is changed by building a new store from the other columns' cells and the new one.
        // Without this, a test that overwrites a cell would leave two cells for one column.
        KvoGraphicVexum::XlsCellStore kept;
        for (const auto& entry : cells.entries()) {
            if (entry.column != cell.column)
                kept.insert(*cells.cellOf(entry));
        }
        kept.insert(cell);
        // cells refers to the store inside the sheet, so this assignment is what puts the new row
        // into effect.
        cells = std::move(kept);
    }
};

// An AI payload: id, reference type 2, no flags or format, the formula length, the formula.
std::string ai(uint8_t id, const ByteBuilder& formula) {
    // The head is 8 bytes long: two single bytes and three 16-bit values. The test that splits
    // lists relies on that length when it rebuilds the expected payloads.
    return ByteBuilder().u8(id).u8(2).le16(0).le16(0).le16(uint16_t(formula.size())).bytes(formula.data()).str();
}
// The sheet is an index into the external-sheet table, not a sheet number. Both rows come before
// both columns, and the token is 11 bytes long.
ByteBuilder area(uint16_t sheet, uint16_t firstRow, uint16_t lastRow, uint16_t firstColumn, uint16_t lastColumn) {
    return ByteBuilder().u8(0x3B).le16(sheet).le16(firstRow).le16(lastRow).le16(firstColumn).le16(lastColumn);
}
// The form for a single cell has no last row or column and is 7 bytes long.
ByteBuilder cellRef(uint16_t sheet, uint16_t row, uint16_t column) {
    return ByteBuilder().u8(0x3A).le16(sheet).le16(row).le16(column);
}

// Two columns of labels (outer level in A) with values in C, rows 1 to 4, on sheet 0: the
// months M1..M4 with their sales 10..40 (B), and quarter labels in A.
void fillSales(Workbook& workbook) {
    for (uint16_t r = 1; r <= 4; ++r) {
        // Integer division puts two months in a quarter: rows 1 to 4 give Q1, Q1, Q2, Q2.
        workbook.text(0, r, 0, (u"Q" + std::u16string(1, char16_t(u'0' + (r + 1) / 2))).c_str());
        workbook.text(0, r, 1, (u"M" + std::u16string(1, char16_t(u'0' + r))).c_str());
        workbook.number(0, r, 2, r * 10);
    }
    // The only cell on the second sheet. Reading a 7 proves that a reference reached that sheet
    // and not the first.
    workbook.number(1, 0, 0, 7);
}

// The results of one build. A flag that is true means that no cells were read for that kind and
// that cached rows may still fill it.
struct Built {
    std::string xml;
    std::string pattern;
    bool categoriesFromCache, valuesFromCache, bubblesFromCache;
};

// The caller passes the context in, so it can look afterwards at what the build stored there.
Built build(Workbook& workbook, const std::vector<std::string>& linkedData, ConversionContext& context) {
    CSeries series(&workbook, &context);
    // The number 3 comes back as the "yi" of the series and is otherwise arbitrary.
    buildRangeSeriesData(series, 3, linkedData);
    return {vexumtest::writtenXml(series), series.getMergePattern(), series.isFromCache(CSeries::kCategories),
            series.isFromCache(CSeries::kValues), series.isFromCache(CSeries::kBubbleSizes)};
}

}  // namespace

TEST(SeriesRangeData, WorksheetRangesBecomeInterleavedSeriesData) {
    // The table pairs each set of references with the XML, the pattern and the flags it must give.
    // The pattern depends on the areas' shapes alone: in the case of missing cells the category
    // cell does not exist, yet the pattern is still chosen for columns while the categories stay
    // with the cache.
    const struct {
        const char* what;
        // The id in front of each payload tells what it supplies: 2 is the categories and 1 the
        // values. Ids 0 and 4 add nothing, and the same id may come twice, in which case its areas
        // are read one after the other.
        std::vector<std::string> linkedData;
        const char* xml;
        const char* pattern;
        // In the case with values in another workbook the category is read from the sheet and its
        // flag is cleared, while the values cannot be read and keep theirs. Each kind is decided
        // separately.
        bool categoriesFromCache, valuesFromCache;
    } cases[] = {
        {"one column of labels, one of values",
         {ai(0, {}), ai(2, area(0, 1, 4, 1, 1)), ai(1, area(0, 1, 4, 2, 2))},
         "<series yi=\"3\"><category>M1</category><value>10</value><category>M2</category><value>20</value>"
         "<category>M3</category><value>30</value><category>M4</category><value>40</value></series>",
         "colmergepattern", false, false},
        {"two columns of labels merge inner level first",
         {ai(2, area(0, 1, 2, 0, 1)), ai(1, area(0, 1, 2, 2, 2))},
         "<series yi=\"3\"><category>M1<seperator/>Q1</category><value>10</value>"
         "<category>M2<seperator/>Q1</category><value>20</value></series>",
         "colmergepattern", false, false},
        {"no category reference", {ai(1, area(0, 1, 2, 2, 2))},
         "<series yi=\"3\"><value>10</value><value>20</value></series>", "nomergepattern", true, false},
        {"values in another workbook", {ai(2, area(0, 1, 1, 1, 1)), ai(1, area(1, 1, 2, 2, 2))},
         "<series yi=\"3\"><category>M1</category></series>", "colmergepattern", false, true},
        {"an external-sheet entry without a first sheet takes the next entry",
         {ai(2, cellRef(3, 0, 0)), ai(1, cellRef(3, 0, 0))},
         "<series yi=\"3\"><category>7</category><value>7</value></series>", "colmergepattern", false, false},
        {"missing cells are dropped at the end", {ai(2, cellRef(0, 7, 0)), ai(1, area(0, 3, 7, 2, 2))},
         "<series yi=\"3\"><value>30</value><value>40</value></series>", "colmergepattern", true, false},
        {"short entries, unknown ids and external-sheet indexes the workbook lacks give nothing",
         {ai(1, ByteBuilder().u8(0x3B).le16(0)), ai(4, area(0, 1, 2, 2, 2)), ai(1, area(9, 1, 2, 2, 2))},
         "<series yi=\"3\"/>", "nomergepattern", true, true},
        {"a defined name (ptgNameX: its bytes are no sheet index, no area) gives no range data",
         {ai(2, ByteBuilder().u8(0x39).le16(0).le16(1).le16(0)), ai(1, ByteBuilder().u8(0x59).le16(2).le16(1).le16(0)),
          ai(1, ByteBuilder().u8(0x23).le32(1).le16(0))},
         "<series yi=\"3\"/>", "nomergepattern", true, true},
        {"a union of areas reads each in turn",
         {ai(1, area(0, 1, 1, 2, 2)), ai(1, area(0, 4, 4, 2, 2))},
         "<series yi=\"3\"><value>10</value><value>40</value></series>", "nomergepattern", true, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own workbook and context, so no cell or stored pattern carries over.
        Workbook workbook;
        fillSales(workbook);
        ConversionContext context;
        const Built built = build(workbook, c.linkedData, context);
        EXPECT_EQ(built.xml, c.xml) << c.what;
        EXPECT_EQ(built.pattern, c.pattern) << c.what;
        EXPECT_EQ(built.categoriesFromCache, c.categoriesFromCache) << c.what;
        EXPECT_EQ(built.valuesFromCache, c.valuesFromCache) << c.what;
        // No case has a reference for bubble sizes, so their flag has to stay as the build set it.
        EXPECT_TRUE(built.bubblesFromCache) << c.what;
    }
}

TEST(SeriesRangeData, OneRowOfNumberLabelsKeepsTheCellsWithTheirFormats) {
    Workbook workbook;
    for (uint16_t c = 1; c <= 4; ++c) {
        // Row 0 holds 2001 to 2004 with XF 16, so each label is expected with ifmt="2". The values
        // in row 1 use the default XF and get no "ifmt".
        workbook.number(0, 0, c, 2000 + c, 16);
        workbook.number(0, 1, c, c);
    }
    ConversionContext context;
    const Built built = build(workbook, {ai(2, area(0, 0, 0, 1, 4)), ai(1, area(0, 1, 1, 1, 4))}, context);
    // The labels form one row above one row of values, over the same columns.
    EXPECT_EQ(built.pattern, "rowmergepattern");
    EXPECT_EQ(built.xml, "<series yi=\"3\"><category ifmt=\"2\">2001</category><value>1</value>"
                         "<category ifmt=\"2\">2002</category><value>2</value><category ifmt=\"2\">2003</category>"
                         "<value>3</value><category ifmt=\"2\">2004</category><value>4</value></series>");
    // A text among the labels merges them into texts instead.
    workbook.text(0, 0, 2, u"x");
    // The text has replaced 2002, and put keeps the other three cells. Merged labels are plain
    // texts, so 2001 is formatted right away as 2001.00 and no longer carries an "ifmt".
    EXPECT_THAT(build(workbook, {ai(2, area(0, 0, 0, 1, 4)), ai(1, area(0, 1, 1, 1, 4))}, context).xml,
                testing::StartsWith("<series yi=\"3\"><category>2001.00</category><value>1</value><category>x</category>"));
}

TEST(SeriesRangeData, TrailingMissingValuesGoBubbleSizesStay) {
    Workbook workbook;
    for (uint16_t r = 1; r <= 6; ++r) {
        workbook.number(0, r, 1, r);
        workbook.number(0, r, 2, r);
    }
    // Row 6 of the value column now holds a blank cell. The area read below runs to row 9, so rows
    // 7 to 9 have no cell at all.
    workbook.blank(0, 6, 1);
    ConversionContext context;
    CSeries series(&workbook, &context);
    // Nine rows are asked for. The three without a cell are dropped from the end, but the blank in
    // row 6 counts as a cell and stays, which leaves six.
    EXPECT_THAT(readValueCells(series, area(0, 1, 9, 1, 1).str()), testing::SizeIs(6));
    // Bubble sizes keep one cell for each row asked for, including the rows that do not exist.
    EXPECT_THAT(readBubbleCells(series, area(0, 1, 9, 2, 2).str()), testing::SizeIs(9));
    series.setFromCache(CSeries::kValues, true);
    // Once the values are marked for the cache, the same reference gives nothing, so the two
    // origins are not mixed.
    EXPECT_THAT(readValueCells(series, area(0, 1, 9, 1, 1).str()), testing::IsEmpty());
    // A reference over a whole sheet reads no more than a series can plot.
    EXPECT_THAT(readBubbleCells(series, area(0, 0, 0xFFFF, 0, 0xFFFF).str()), testing::SizeIs(kMaxSeriesDataPoints));
}

TEST(SeriesRangeData, CellsOfASharedStringWithManyRunsAreReadWithoutThem) {
    // One shared string with the most runs a string header can announce, shown by every cell of a
    // column as long as a series can plot: each copy of the runs would take 256 KB, 8 GB in all.
    Workbook workbook;
    // This reference stays valid because no other string is added to the list during the test.
    KvoGraphicVexum::SST& text = workbook.sharedStrings().emplace_back();
    text.text = u"runs";
    text.runs.assign(65535, {0, 0});
    text.runCount = 65535;
    // Every row shows the same string index, so the runs exist once in the workbook however many
    // cells refer to them.
    for (int32_t r = 0; r < kMaxSeriesDataPoints; ++r)
        workbook.sharedText(0, uint16_t(r), 0, 0);
    ConversionContext context;
    CSeries series(&workbook, &context);
    const std::vector<XlsCell> cells = readBubbleCells(series, area(0, 0, 0xFFFF, 0, 0).str());
    ASSERT_THAT(cells, testing::SizeIs(kMaxSeriesDataPoints));
    // Comparing the first and last cell is enough here, as all rows were filled the same way.
    for (const XlsCell& cell : {cells.front(), cells.back()}) {
        EXPECT_EQ(cell.type, XlsCell::kText);
        EXPECT_EQ(cell.text, u"runs");
        // The text arrives without its runs, which is what keeps a long column of such cells
        // small.
        EXPECT_TRUE(cell.runs.empty());
    }
}

TEST(SeriesRangeData, MergedLabelTextsAreCapped) {
    // 16000 rows of two 254-character labels: twice the texts that the cap lets through.
    Workbook workbook;
    const std::u16string line(254, u'x');
    for (uint16_t r = 0; r < 16000; ++r)
        for (uint16_t c = 0; c < 2; ++c)
            workbook.text(0, r, c, line.c_str());
    ConversionContext context;
    CSeries series(&workbook, &context);
    // The categories are read directly here, without buildRangeSeriesData, so the pattern has to
    // be set by hand. It makes each row one label built from its two columns.
    series.setMergePattern("colmergepattern");
    const std::vector<XlsCell> labels = readCategoryCells(series, area(0, 0, 15999, 0, 1).str());
    // Every row still gets a label after the cap is reached. Dropping them would shift later
    // categories against their values.
    ASSERT_THAT(labels, testing::SizeIs(16000));
    int64_t total = 0;
    for (const XlsCell& label : labels)
        total += label.text.length();
    // The total may pass the cap by less than one text: a text that starts below the cap is still
    // added whole, and the next one is not. Each level counts for 256 characters here.
    EXPECT_GE(total, kMaxMergedLabelText);
    EXPECT_LT(total, kMaxMergedLabelText + 256);
    // The first label is complete: two texts of 254 characters and 4 more make 512.
    EXPECT_EQ(labels.front().text.length(), 2 * 256);
    // The last label lies far beyond the cap and is empty rather than missing.
    EXPECT_EQ(labels.back().text.length(), 0);
}

TEST(SeriesRangeData, EverySeriesChoosesItsMergePatternTheContextKeepsTheLast) {
    Workbook workbook;
        fillSales(workbook);
    ConversionContext context;
    // Labels and values are two columns side by side over the same rows.
    EXPECT_EQ(build(workbook, {ai(2, area(0, 1, 4, 1, 1)), ai(1, area(0, 1, 4, 2, 2))}, context).pattern,
              "colmergepattern");
    std::string stored;
    // The pattern is also kept in the context's store, where code without access to the series can
    // read it.
    context.getStore().get(stored, "mergepattern");
    EXPECT_EQ(stored, "colmergepattern");
    // The same context is used again with one row above another. Row 0 holds no cells, which does
    // not matter since only the shape of the areas decides. The new pattern replaces the stored
    // one.
    EXPECT_EQ(build(workbook, {ai(2, area(0, 0, 0, 1, 2)), ai(1, area(0, 1, 1, 1, 2))}, context).pattern,
              "rowmergepattern");
    context.getStore().get(stored, "mergepattern");
    EXPECT_EQ(stored, "rowmergepattern");
}

// Labels beside the values give the column pattern and labels above them the row pattern. Single
// cells show it best: (1,0) and (1,1) share a row and give columns, while (0,1) and (1,1) share a
// column and give rows. An area with its rows reversed, 4 to 1, is still read as a column. Without
// values the row pattern is used, and without categories there is nothing to merge.
TEST(SeriesRangeData, MergePatternFromTheShapesOfTheAreas) {
    const struct {
        ByteBuilder categories;
        ByteBuilder values;
        const char* pattern;
    } cases[] = {
        {area(0, 0, 0, 1, 4), area(0, 1, 1, 1, 4), "rowmergepattern"},
        {area(0, 0, 1, 1, 4), area(0, 2, 2, 1, 4), "rowmergepattern"},
        {area(0, 1, 4, 0, 0), area(0, 1, 1, 1, 4), "colmergepattern"},
        {area(0, 1, 4, 0, 1), area(0, 1, 4, 2, 2), "colmergepattern"},
        {cellRef(0, 1, 0), cellRef(0, 1, 1), "colmergepattern"},
        {cellRef(0, 0, 1), cellRef(0, 1, 1), "rowmergepattern"},
        {area(0, 1, 4, 0, 0), area(0, 4, 1, 1, 1), "colmergepattern"},
        {area(0, 1, 4, 0, 0), ByteBuilder(), "rowmergepattern"},
        {ByteBuilder(), area(0, 1, 1, 1, 4), "nomergepattern"},
    };
    for (const auto& c : cases) {
        ConversionContext context;
        // The chooser sees only the reference tokens, without the 8-byte head and without a
        // workbook, so no cell can affect the result.
        EXPECT_EQ(MergePatternChooser::chooseMergePattern(c.categories.str(), c.values.str(), &context), c.pattern)
            << c.categories.size() << " " << c.values.size();
    }
}

namespace {

// The SERIES record with the given child records.
std::string seriesRecord(const std::vector<BiffBuilder>& children) {
    BiffBuilder b;
    // The children have to lie between 0x1033 and 0x1034, which open and close the nested block;
    // that is how they are recognized as belonging to the series.
    b.record(0x1003, ByteBuilder().zeros(12)).record(0x1033);
    for (const BiffBuilder& child : children)
        b.append(child);
    return kvotest::toString(b.record(0x1034).data());
}
// Payloads are built as strings and are copied here byte for byte, zeros included, into the form
// that the record builder takes.
BiffBuilder aiRecord(const std::string& payload) {
    return BiffBuilder().record(0x1051, std::vector<uint8_t>(payload.begin(), payload.end()));
}

}  // namespace

TEST(SeriesRangeData, LinkedReferencesAreSplitPerReferenceOfAList) {
    const std::string first = area(0, 1, 4, 2, 2).str(), second = area(0, 6, 9, 2, 2).str();
    // The list token announces 23 bytes: two areas of 11 bytes each and one byte for the union
    // operator. The operator is not a reference and must not give an entry of its own.
    const ByteBuilder list = ByteBuilder().u8(0x29).le16(23).bytes(area(0, 1, 4, 2, 2).data())
                                 .bytes(area(0, 6, 9, 2, 2).data()).u8(0x10);
    // The second area stops right after its sheet index. The piece is still split off as its own
    // entry, and reading it as a range later gives no cells.
    const ByteBuilder cutList = ByteBuilder().u8(0x49).le16(9).bytes(cellRef(0, 1, 2).data()).u8(0x3B).le16(0);
    const std::string noFormula = ai(1, {});
    const struct {
        const char* what;
        std::string payload;
        std::vector<std::string> tokens;  // each behind the payload's head; none: the payload whole
    } cases[] = {
        {"one area", ai(1, area(0, 1, 4, 2, 2)), {}},
        {"no formula", noFormula, {}},
        {"a list of two areas and a union", ai(1, list), {first, second}},
        {"a list in another class ending in a cut area", ai(1, cutList),
         {cellRef(0, 1, 2).str(), "\x3B" + std::string(2, '\0')}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        // Each expected entry is the unchanged 8-byte head followed by one token. The formula
        // length in the head is therefore still that of the whole list, 26 bytes for the two
        // areas, although the token behind it has only 11.
        for (const std::string& token : c.tokens)
            expected.push_back(c.payload.substr(0, 8) + token);
        // A payload that is not a list stays one entry, even when it has no formula at all.
        if (expected.empty())
            expected.push_back(c.payload);
        RecordReader reader(seriesRecord({aiRecord(c.payload)}));
        RecordNode node(reader);
        ConversionContext context;
        CSeriesFormat format(node, nullptr, &context);
        EXPECT_EQ(format.getLinkedData(), expected) << c.what;
        // The references are only kept for the series made later, so they leave no mark in the
        // element's own XML.
        EXPECT_EQ(vexumtest::writtenXml(format), "<seriesformat/>") << c.what;
    }
}

TEST(SeriesRangeData, SeriesFormatMakesTheSeriesThroughTheSeriesResolver) {
    Workbook workbook;
        fillSales(workbook);
    // The series index is written into both 16-bit fields that follow the leading 0xFFFF.
    const auto dataFormat = [](uint16_t yi) {
        return BiffBuilder().record(0x1006, ByteBuilder().le16(0xFFFF).le16(yi).le16(yi).le16(0));
    };
    // The references and the data formats alternate and the higher index comes first, so taking
    // the first or the highest index instead of the last would show in the result.
    RecordReader reader(seriesRecord({aiRecord(ai(2, area(0, 1, 2, 1, 1))), dataFormat(2), aiRecord(ai(1, area(0, 1, 2, 2, 2))),
                                      dataFormat(1)}));
    RecordNode node(reader);
    ConversionContext context;
    CSeriesFormat format(node, &workbook, &context);
    // The index is the "yi" of the last data format.
    const std::vector<CVexumBase*> children = format.getChildren();
    // Only the two data formats become children; the references are kept as linked data. The check
    // also guards the two accesses that follow.
    ASSERT_THAT(children, testing::SizeIs(2));
    // The index is read from these attributes when the series is made, so they must be set before
    // the resolver runs.
    children[0]->getAttributes().set(static_cast<unsigned short>(2), "yi");
    children[1]->getAttributes().set(static_cast<unsigned short>(1), "yi");
    CVexumBase root("chart");
    // The format element registered itself as a source when it was constructed, so adding a target
    // is all that is left to do.
    context.addTarget(kSeriesResolver, &root);
    context.getResolver(kSeriesResolver).resolve();
    ASSERT_THAT(root.getChildren(), testing::SizeIs(1));
    // The index 1 comes from the last data format, and the cells come from the areas in the two
    // reference records.
    EXPECT_EQ(vexumtest::writtenXml(*root.getChildren()[0]), "<series yi=\"1\"><category>M1</category><value>10</value>"
                                           "<category>M2</category><value>20</value></series>");
    // Without a data format the index is 0.
    RecordReader bare(seriesRecord({}));
    RecordNode bareNode(bare);
    CSeriesFormat bareFormat(bareNode, &workbook, &context);
    // Triggered directly, without a resolver. With no references the series has neither categories
    // nor values.
    EXPECT_EQ(vexumtest::writtenXml(*bareFormat.trigger()), "<series yi=\"0\"/>");
}

class SeriesRangeDataWorkbook : public vexumtest::WriterTest {};
// Runs the tests of this fixture once for each of the two programs that wrote the sample
// workbooks. A check that depends on the writer asks gnumeric().
KVO_ON_BOTH_WRITERS(SeriesRangeDataWorkbook);

TEST_P(SeriesRangeDataWorkbook, ChartsReadTheirSeriesFromTheirSheets) {
    // Each sheet holds the months M1..M4 in A2:A5 and their sales 10..40 in B2:B5. LibreOffice
    // gives those cells a format of its own (164), Gnumeric the built-in General, which no "ifmt" names.
    const std::string format = gnumeric() ? "" : " ifmt=\"164\"";
    std::string series = "<series yi=\"0\">";
    // Builds the expected XML in the alternating order of category and value, as one unbroken
    // string, so an extra element in between would make the search below fail.
    for (int i = 1; i <= 4; ++i)
        series += "<category" + format + ">M" + std::to_string(i) + "</category><value" + format + ">" +
                  std::to_string(i * 10) + "</value>";
    series += "</series>";
    // The second sheet of the two-sheet workbook holds the same numbers as the first, so one
    // expected text serves all three runs. Its chart is asked for as chart 1.
    for (const auto& [file, sheet, chart] :
         {std::tuple{"chart-one", 0u, 0u}, {"charts-two-sheets", 0u, 0u}, {"charts-two-sheets", 1u, 1u}}) {
        KvoGraphicVexum::BiffRecord book;
        // The workbook must be loaded by these two calls, in this order, before convertVexum can
        // look up sheets and cells.
        book.Init(workbook(file), 0, -1, false);
        book.GetWorkbook(false);
        std::ostringstream out;
        KvoGraphicVexum::convertVexum(book, sheet, chart, out);
        // Only the series is compared. The rest of the chart's XML may differ between the two
        // writers.
        EXPECT_THAT(out.str(), testing::HasSubstr(series)) << file << " " << sheet;
    }
}
