/*
 * Follows cached series cells from record bytes to XML. CCreateSeriesData reads the records into
 * one row set per column, appendToSeries hands the row sets to the series under a root, and each
 * series turns the cells it still needs into category and value elements. The helpers build single
 * records, which are joined and read through a RecordReader, and print cells in a short text form
 * for comparison. An element whose cell has a number format also acts as a source for the format
 * resolver, which the tests reach through a ConversionContext.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CCategory.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CCreateSeriesData.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CValue.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CValue2.h"
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"
#include "ElementXml.h"
#include "support/BiffBuilder.h"

using namespace Vexum;
using KvoGraphicVexum::XlsCell;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;
using namespace Vexum::ChartRecord;

namespace {


// A workbook model with number formats on some XF records (XF i has the format kFormats[i]).
class Workbook : public KvoGraphicVexum::BiffRecord {
public:
    Workbook() {
        // The position in this list is the XF index: XF 2 gets format 14, while XF 0 and 1 get 0,
        // which counts as no number format. The list is far shorter than 400, the index used for a
        // cell past the records.
        for (uint16_t format : {0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}) {
            KvoGraphicVexum::XlsXF xf;
            xf.formatIndex = format;
            globals_.xfRecords.push_back(xf);
        }
    }
};

// The kind is a 16-bit value with its low byte first. It decides where the cells that follow go: 1
// is the value, 2 the category and 3 the bubble size.
BiffBuilder siindex(uint8_t kind) { return BiffBuilder().record(kSIIndex, {kind, 0}); }
// Row, column and XF index take 6 bytes and the number 8, so a well-formed record has 14. The
// cases with wrong sizes are measured against this.
BiffBuilder number(uint16_t row, uint16_t column, double value) {
    return BiffBuilder().record(kNumber, ByteBuilder().le16(row).le16(column).le16(15).leF64(value));
}
BiffBuilder label(uint16_t row, uint16_t column, std::u16string_view text) {
    ByteBuilder b;
    // The count is in UTF-16 units and the flag byte 1 announces two bytes for each. "Q1" thus
    // gives a count of 2 and 4 bytes of text behind a 9-byte head.
    b.le16(row).le16(column).le16(15).le16(uint16_t(text.size())).u8(1);
    for (char16_t c : text)
        b.le16(c);
    return BiffBuilder().record(kLabel, b);
}

// A LABEL of 8-bit characters (flags 0), as writers other than LibreOffice store short texts.
BiffBuilder label8(uint16_t row, uint16_t column, std::string_view text, uint16_t count) {
    ByteBuilder b;
    // The count is passed apart from the text so that a case can announce fewer characters than
    // are stored, or more.
    b.le16(row).le16(column).le16(15).le16(count).u8(0).text(text);
    return BiffBuilder().record(kLabel, b);
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    // The call appends to out and returns a reference to it. Returning by value copies the text
    // before the local string goes away.
    return text.toUTF8String(out);
}

// A cell as "_" (blank), its text or its number.
std::string describe(const XlsCell& cell) {
    // An empty text prints as nothing and a blank as "_", so the two stay distinguishable. The
    // integer types also print as "_", so this suits only cells that are text, number or blank.
    switch (cell.type) {
    case XlsCell::kText:
        return utf8(cell.text);
    case XlsCell::kNumber:
        return formatDoubleText(cell.numValue);
    default:
        return "_";
    }
}

// The row sets of the cached data as "category value bubble" entries, row sets split by "|".
std::string rowSets(const std::vector<BiffBuilder>& records) {
    BiffBuilder data;
    for (const BiffBuilder& record : records)
        data.append(record);
    RecordReader reader(kvotest::toString(data.data()));
    // Reading the cache works without a context; the test that hands row sets on to series passes
    // one.
    CCreateSeriesData cache(nullptr);
    cache.parseSeriesData(reader);
    std::string out;
    for (const SeriesRowSet& rowSet : cache.getRowSets()) {
        // The bar is written only once there is some output, so it separates sets and never leads.
        // A first set without entries would therefore leave no trace.
        out += out.empty() ? "" : "|";
        for (const SeriesDataEntry& entry : rowSet)
            out += "(" + describe(entry.category) + " " + describe(entry.value) + " " + describe(entry.bubbleSize) + ")";
    }
    return out;
}

XlsCell cell(int32_t type, double number = 0, const char16_t* text = u"", uint16_t xf = 0xFFFF) {
    XlsCell c;
    c.type = type;
    c.numValue = number;
    // Goes through int32_t because converting a negative double straight to an unsigned type is
    // undefined. For -1 the result is 4294967295, the text expected for an integer cell below.
    c.intValue = uint32_t(int32_t(number));
    c.text = text;
    c.xfIndex = xf;
    return c;
}

}  // namespace

TEST(SeriesData, SeriesRegistersWithTheSecondaryAxisAndPieGroupResolvers) {
    ConversionContext context;
    CSeries series(nullptr, &context);
    EXPECT_EQ(series.getName(), "series");
    // Constructing the series is enough to create both resolvers. They are listed in key order, so
    // the pie group comes before the secondary axis.
    EXPECT_THAT(context.getResolvers(),
                testing::ElementsAre(testing::Key(kPieGroupResolver), testing::Key(kSecondaryAxisResolver)));
    EXPECT_FALSE(series.isFromCache(CSeries::kValues));
    EXPECT_EQ(series.getMergePattern(), "");
}

// The row of a cell is its point and the column its series. In the first case the labels lie in
// column 0 only, so the second series has values without categories.
TEST(SeriesData, CachedCellsBecomeOneRowSetPerColumn) {
    const BiffBuilder eof = BiffBuilder().eof();
    // Row sets share one length, that of the highest row used. In the padding case one column ends
    // at row 2 and the other at row 4, so both get five entries, with blanks where no cell was
    // stored.
    const struct {
        const char* what;
        std::vector<BiffBuilder> records;
        // In the case of wrong sizes the result has nine entries, rows 0 to 8. The BLANK in row 8
        // is too long but still adds its row, while the BOOLERR in row 9 lacks its last byte and
        // adds none. The LABEL in row 5 announces a character it does not hold and becomes an
        // empty text, not a blank.
        const char* rowSets;
    } cases[] = {
        {"categories and values of two series",
         {siindex(2), label(0, 0, u"Q1"), label(1, 0, u"Q2"), siindex(1), number(0, 0, 10), number(1, 0, 20),
          number(0, 1, 30), number(1, 1, 40), eof},
         "(Q1 10 _)(Q2 20 _)|(_ 30 _)(_ 40 _)"},
        {"series of 3 and 5 points are padded to 5",
         {siindex(1), number(0, 0, 1), number(1, 0, 2), number(2, 0, 3), number(0, 1, 4), number(4, 1, 8), eof},
         "(_ 1 _)(_ 2 _)(_ 3 _)(_ _ _)(_ _ _)|(_ 4 _)(_ _ _)(_ _ _)(_ _ _)(_ 8 _)"},
        {"records before the first SIINDEX, and cells before any map, are passed over",
         {number(0, 0, 9), BiffBuilder().record(0x1034), siindex(3), number(0, 0, 5), eof}, "(_ _ 5)"},
        {"an unknown SIINDEX keeps the current map; the first cell of a key stays",
         {siindex(1), number(0, 0, 1), siindex(7), number(0, 0, 2), number(1, 0, 3), eof}, "(_ 1 _)(_ 3 _)"},
        {"BOOLERR texts, a blank, a short LABEL and cells of wrong sizes",
         {siindex(2), BiffBuilder().record(kBoolErr, ByteBuilder().le16(0).le16(0).le16(15).u8(36).u8(1)),
          BiffBuilder().record(kBoolErr, ByteBuilder().le16(1).le16(0).le16(15).u8(1).u8(0)),
          BiffBuilder().record(kBoolErr, ByteBuilder().le16(2).le16(0).le16(15).u8(3).u8(1)),
          BiffBuilder().record(kBoolErr, ByteBuilder().le16(3).le16(0).le16(15).u8(0).u8(0)),
          BiffBuilder().record(kBoolErr, ByteBuilder().le16(4).le16(0).le16(15).u8(42).u8(1)),
          BiffBuilder().record(kBoolErr, ByteBuilder().le16(9).le16(0).le16(15).u8(1)),
          BiffBuilder().record(kLabel, ByteBuilder().le16(5).le16(0).le16(15).le16(1).u8(1)), siindex(1),
          BiffBuilder().record(kBlank, ByteBuilder().le16(0).le16(0).le16(15)),
          BiffBuilder().record(kNumber, ByteBuilder().le16(6).le16(0).le16(15).leF64(1).u8(0)),
          BiffBuilder().record(kNumber, ByteBuilder().le16(7).le16(0).le16(15).le32(0)),
          BiffBuilder().record(kBlank, ByteBuilder().le16(8).le16(0).le16(15).zeros(30)),
          eof},
         "(#NUM! _ _)(TRUE _ _)(#NULL! _ _)(FALSE _ _)(#N/A _ _)( _ _)(_ _ _)(_ _ _)(_ _ _)"},
        {"8-bit labels by their count; a count past the payload is cut",
         {siindex(2), label8(0, 0, "Q1", 2), label8(1, 0, "Q2xx", 2), label8(2, 0, "Caf\xE9", 9), eof},
         "(Q1 _ _)(Q2 _ _)(Caf\xC3\xA9 _ _)"},
        {"no cached data", {BiffBuilder().record(0x1034), eof}, ""},
        {"data that ends without EOF", {siindex(1), number(0, 0, 1)}, "(_ 1 _)"},
        {"data that ends before any SIINDEX", {number(0, 0, 1)}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowSets(c.records), c.rowSets) << c.what;
}

TEST(SeriesData, CachedExtentIsCappedByTheChartLimits) {
    BiffBuilder data;
    // The first cell alone would span 65536 rows and 65536 columns. The second one, at the origin,
    // shows that cells inside the limits are still stored after it.
    data.append(siindex(1)).append(number(0xFFFF, 0xFFFF, 1)).append(number(0, 0, 2)).eof();
    RecordReader reader(kvotest::toString(data.data()));
    CCreateSeriesData cache(nullptr);
    cache.parseSeriesData(reader);
    ASSERT_EQ(cache.getRowSets().size(), size_t(kMaxSeriesDataSeries));
    // The entry limit applies to all row sets together, so with the full number of series each set
    // gets an equal share of it.
    EXPECT_EQ(cache.getRowSets()[0].size(), size_t(kMaxSeriesDataEntries / kMaxSeriesDataSeries));
    EXPECT_EQ(describe(cache.getRowSets()[0][0].value), "2");
}

TEST(SeriesData, DataElementsWriteTheCellValue) {
    const struct {
        XlsCell cell;
        // Line breaks separate the two kinds: a category turns one into an empty element, while a
        // value keeps it as text, with the carriage return escaped.
        const char* category;
        const char* value;
    } cases[] = {
        {cell(XlsCell::kText, 0, u"North\r\nEast"), "<category>North<seperator/>East</category>",
         "<value>North&#13;\nEast</value>"},
        {cell(XlsCell::kNumber, 1234567.89), "<category>1234568</category>", "<value>1234568</value>"},
        {cell(XlsCell::kInteger, -1), "<category>4294967295</category>", "<value>4294967295</value>"},
        {cell(XlsCell::kShortInteger, 7), "<category>7</category>", "<value>7</value>"},
        {cell(XlsCell::kBlank), "<category/>", "<value/>"},
    };
    for (const auto& c : cases) {
        CCategory category(nullptr, nullptr, c.cell);
        CValue value(nullptr, nullptr, c.cell);
        CValue2 value2(nullptr, nullptr, c.cell);
        EXPECT_EQ(vexumtest::writtenXml(category), c.category);
        EXPECT_EQ(vexumtest::writtenXml(value), c.value);
        std::string expected2 = c.value;
        // Skips the "<" and replaces the five letters of "value". "<value>7</value>" becomes
        // "<value2>7</value>" here, and the closing tag follows below.
        expected2.replace(1, 5, "value2");
        const size_t close = expected2.rfind("</value>");
        // The blank cell gives "<value2/>", which has no closing tag to rename.
        if (close != std::string::npos)
            expected2.replace(close, 8, "</value2>");
        EXPECT_EQ(vexumtest::writtenXml(value2), expected2);
    }
    CValue suppressed(nullptr, nullptr, cell(XlsCell::kNumber, 1));
    suppressed.setSuppressed();
    // A suppressed element writes nothing at all, unlike a blank cell, which still writes an empty
    // tag.
    EXPECT_EQ(vexumtest::writtenXml(suppressed), "");
}

TEST(SeriesData, NumberFormatOfTheCellsXfBecomesAFormatSource) {
    Workbook workbook;
    ConversionContext context;
    // XF 2 has format 14. The three cells after it have format 0, the index that stands for no XF,
    // and an index beyond the records, and all three must come out without "ifmt".
    CValue dated(&workbook, &context, cell(XlsCell::kNumber, 1, u"", 2));
    CValue general(&workbook, &context, cell(XlsCell::kNumber, 1, u"", 1));
    CValue noXf(&workbook, &context, cell(XlsCell::kNumber, 1, u"", 0xFFFF));
    CValue pastTheRecords(&workbook, &context, cell(XlsCell::kNumber, 1, u"", 400));
    EXPECT_EQ(vexumtest::writtenXml(dated), "<value ifmt=\"14\">1</value>");
    EXPECT_EQ(vexumtest::writtenXml(general), "<value>1</value>");
    EXPECT_EQ(vexumtest::writtenXml(noXf), "<value>1</value>");
    EXPECT_EQ(vexumtest::writtenXml(pastTheRecords), "<value>1</value>");
    std::unique_ptr<CVexumBase> format = dated.trigger();
    EXPECT_EQ(format->getName(), "format");
    try {
        // An element without a number format has nothing to make, so it throws. That is why such
        // an element must not be registered as a source.
        general.trigger();
        FAIL() << "nothing thrown";
    } catch (const CVexumConvertException& e) {
        EXPECT_EQ(e.getCode(), CVexumConvertException::kCodeNotFound);
    }
    // Only the element with a number format is offered to the format resolver.
    CVexumBase root("chart");
    context.addTarget(kFormatResolver, &root);
    // Runs only this resolver, although the target was added after the source had registered
    // itself. A second source without a format would have thrown here.
    context.getResolver(kFormatResolver).resolve();
    ASSERT_THAT(root.getChildren(), testing::SizeIs(1));
    EXPECT_EQ(root.getChildren()[0]->getName(), "format");
}

TEST(SeriesData, CachedRowsAreAddedForTheKindsLeftToTheCache) {
    // The bubble sizes are blank in both rows, so the case that asks for all three kinds still
    // expects no bubble element.
    const SeriesRowSet rows = {{cell(XlsCell::kText, 0, u"a"), cell(XlsCell::kNumber, 1), cell(XlsCell::kBlank)},
                               {cell(XlsCell::kText, 0, u"b"), cell(XlsCell::kNumber, 2), cell(XlsCell::kBlank)}};
    const struct {
        bool categories, values, bubbles;
        const SeriesRowSet* rows;
        const char* xml;
    } cases[] = {
        {false, false, false, &rows, "<series/>"},
        {true, true, true, &rows,
         "<series><category>a</category><value>1</value><category>b</category><value>2</value></series>"},
        {false, true, false, &rows, "<series><value>1</value><value>2</value></series>"},
    };
    for (const auto& c : cases) {
        ConversionContext context;
        CSeries series(nullptr, &context);
        // The flags have to be set before the rows are appended, since a kind whose flag is false
        // is skipped. With all three false the rows leave the series empty.
        series.setFromCache(CSeries::kCategories, c.categories);
        series.setFromCache(CSeries::kValues, c.values);
        series.setFromCache(CSeries::kBubbleSizes, c.bubbles);
        // Elements are added row by row, so categories and values alternate: a, 1, b, 2.
        EXPECT_TRUE(series.appendSeriesRows(*c.rows));
        EXPECT_EQ(vexumtest::writtenXml(series), c.xml);
        // In the second case the flag was true before the call. Appending clears it, so the kind
        // no longer counts as waiting for cached data.
        EXPECT_EQ(series.isFromCache(CSeries::kBubbleSizes), false);
    }
    ConversionContext context;
    CSeries series(nullptr, &context);
    series.setFromCache(CSeries::kValues, true);
    // An empty row set adds no elements but still clears the flag.
    series.appendSeriesRows({});
    EXPECT_FALSE(series.isFromCache(CSeries::kValues));
}

TEST(SeriesData, RowSetsGoToTheSeriesChildrenOfTheRootInOrder) {
    BiffBuilder data;
    // Two values in row 0 but in different columns make two row sets of one entry each, fewer than
    // the three series below.
    data.append(siindex(1)).append(number(0, 0, 1)).append(number(0, 1, 2)).eof();
    RecordReader reader(kvotest::toString(data.data()));
    ConversionContext context;
    CCreateSeriesData cache(&context);
    cache.parseSeriesData(reader);
    CVexumBase root("chart");
    for (int i = 0; i < 3; ++i) {
        // The frames in between show that row sets are matched by counting the series children
        // only, not by position among all children.
        root.addChild(std::make_unique<CVexumBase>("frame"));
        auto series = std::make_unique<CSeries>(nullptr, &context);
        // Without this flag the series would ignore its row set.
        series->setFromCache(CSeries::kValues, true);
        root.addChild(std::move(series));
    }
    cache.appendToSeries(root);
    // The third series has no row set left and stays empty.
    EXPECT_EQ(vexumtest::writtenXml(root), "<chart><frame/><series><value>1</value></series><frame/>"
                                           "<series><value>2</value></series><frame/><series/></chart>");
}
