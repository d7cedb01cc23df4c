/*
 * Converts whole workbooks, from sample files or assembled in memory, and compares the XML
 * document or the exception that results. The in-memory ones go through chartSheet, which puts a
 * record tree into a workbook of one chart sheet, and are read by Init and GetWorkbook before
 * convertVexum selects a chart by sheet and chart number. The failure helper catches the exported
 * exception and keeps the output written so far, so that tests can require an empty output on
 * errors. The remaining tests cover layout values, records that are too short, and the memory and
 * output limits for series that claim huge ranges.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

#include "ChartFixtures.h"
#include "HeapPeak.h"
#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "ModelFixtures.h"
#include "support/ByteBuilder.h"

using namespace vexumtest;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;
using namespace Vexum::ChartRecord;

namespace {

// The chart tag is left open, so a test appends either the attributes or the closing bracket.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart xmlns=\"urn:kvographic:vexum\"";

// A workbook of one chart sheet whose substream holds the records before the chart's tree, then
// the tree.
BiffBuilder chartSheet(const BiffBuilder& before, const BiffBuilder& tree,
                       const BiffBuilder& globalRecords = BiffBuilder()) {
    // The globals come first and list the sheets by type, here one chart sheet (0x0200); the
    // sheet's own records follow, between its begin and end records.
    return globals({0x0200}, globalRecords).bof(BiffBuilder::kChart).append(before).append(tree).eof();
}

std::string convert(BiffRecord& workbook, unsigned sheet, unsigned chart) {
    std::ostringstream out;
    KvoGraphicVexum::convertVexum(workbook, sheet, chart, out);
    return out.str();
}

std::string convert(const BiffBuilder& bytes) {
    BiffRecord workbook;
    std::istringstream in = workbookStream(bytes);
    // Init gets only the address of the stream, which therefore lives until the conversion is
    // done.
    workbook.Init(&in, 0, -1, false);
    workbook.GetWorkbook(false);
    return convert(workbook, 0, 0);
}

// The exception of a conversion, with what reached the output.
struct Failure {
    // Stays -1 if nothing is thrown, so a conversion that succeeds by mistake can't pass a check
    // for code 3.
    int code = -1;
    std::string message;
    std::string written;
};

Failure failure(BiffRecord& workbook, unsigned sheet, unsigned chart) {
    Failure f;
    std::ostringstream out;
    try {
        KvoGraphicVexum::convertVexum(workbook, sheet, chart, out);
    } catch (const KvoGraphicVexum::VxmConvException& e) {
        f.code = e.getErrorCode();
        f.message = e.getMessage();
    }
    // Taken after the try block, so it holds whatever was written, with or without an exception.
    f.written = out.str();
    return f;
}

void readFixture(BiffRecord& workbook, const std::string& name) {
    workbook.Init(kvotest::dataPath("xls/" + name), 0, -1, false);
    workbook.GetWorkbook(false);
}

}  // namespace

TEST(ConvertVexum, LibreOfficeChartBecomesOneDocument) {
    BiffRecord workbook;
    readFixture(workbook, "chart-one.xls");
    const std::string xml = convert(workbook, 0, 0);
    // Only the start and the end are compared here; the start shows the sizes in points, and the
    // end shows the order in which the resolvers append their elements.
    EXPECT_THAT(xml,
                StartsWith(std::string(kHead) + " country=\"us\" dx=\"227pt\" dy=\"142pt\" x=\"0pt\" y=\"0pt\">"
                                                "<frame fautoposition=\"true\" fautosize=\"true\" frt=\"regular\">"));
    EXPECT_THAT(xml, EndsWith("<objectlink wlinkvar1=\"0\" wlinkvar2=\"0\" wlinkobj=\"title\"/></text>"
                              "<font index=\"0\" bcharset=\"0\" bfamily=\"2\" bls=\"400\" fitalic=\"false\" "
                              "fstrikeout=\"false\" sss=\"none\" uls=\"none\" rgb=\"#000000\" rgch=\"DejaVu Sans\" "
                              "dyheight=\"10pt\"/><series yi=\"0\"><category ifmt=\"164\">M1</category>"
                              "<value ifmt=\"164\">10</value><category ifmt=\"164\">M2</category>"
                              "<value ifmt=\"164\">20</value><category ifmt=\"164\">M3</category>"
                              "<value ifmt=\"164\">30</value><category ifmt=\"164\">M4</category>"
                              "<value ifmt=\"164\">40</value></series><format index=\"164\" rgch=\"General\"/>"
                              "</chart>\n"))
        << "the resolvers add the font of the axes, the series with its worksheet data, then the number "
           "format of its cells";
}

TEST(ConvertVexum, SheetAndChartNumbersSelectTheChart) {
    // A worksheet without charts, then two chart sheets whose charts differ in their width.
    const auto chart = [](uint32_t width) {
        // The payload is 16 bytes: x and y as zeros, then the width, then a height of zero.
        // Shifting by 16 makes the width a 16.16 number, so 10 is written as 10pt.
        return BiffBuilder()
            .bof(BiffBuilder::kChart)
            .record(0x1002, ByteBuilder().zeros(8).le32(width << 16).zeros(4))
            .eof();
    };
    BiffRecord workbook;
    // Sheets are numbered from 0 in the order of the list: the worksheet is 0 and the charts are 1
    // and 2, in the order in which their substreams are appended.
    std::istringstream in = workbookStream(
        globals({0, 0x0200, 0x0200}).bof(BiffBuilder::kWorksheet).eof().append(chart(10)).append(chart(20)));
    workbook.Init(&in, 0, -1, false);
    workbook.GetWorkbook(false);
    EXPECT_THAT(convert(workbook, 1, 0), HasSubstr(" dx=\"10pt\""));
    EXPECT_THAT(convert(workbook, 2, 0), HasSubstr(" dx=\"20pt\""));
    EXPECT_EQ(convert(workbook, ~0u, 0), convert(workbook, 1, 0)) << "sheet -1 is the first sheet with a chart";
    // An explicit sheet number isn't moved on to the next sheet with a chart: the worksheet fails.
    EXPECT_EQ(failure(workbook, 0, 0).code, 3);
}

TEST(ConvertVexum, MissingChartGivesCode3AndWritesNothing) {
    BiffRecord workbook;
    readFixture(workbook, "charts-two-sheets.xls");
    // With sheet -1 the chart number counts within the first sheet that has charts and doesn't run
    // on into the next one, so chart 1 is missing although sheet 1 has charts of its own.
    const struct {
        const char* what;
        unsigned sheet, chart;
    } cases[] = {
        {"a sheet without charts", 2, 0},
        {"a chart beyond the sheet's charts", 1, 2},
        {"a sheet beyond the workbook", 7, 0},
        {"no chart beyond the first sheet with charts", ~0u, 1},
    };
    for (const auto& c : cases) {
        const Failure f = failure(workbook, c.sheet, c.chart);
        EXPECT_EQ(f.code, 3) << c.what;
        EXPECT_THAT(f.message, StartsWith("1: error position: ")) << c.what;
        // The message is matched in pieces because it contains the source path and line number,
        // which change with the code.
        EXPECT_THAT(f.message, HasSubstr("ConvertVexum.cpp\nline num =  ")) << c.what;
        EXPECT_THAT(f.message, EndsWith("\n2: error cause: XlsRecord.getChartData called error\n")) << c.what;
        // The output must stay untouched, so a caller never finds half a document after a failure.
        EXPECT_EQ(f.written, "") << c.what;
    }
}

TEST(ConvertVexum, ChartDataWithoutChartRecordFailsInsideTheConversion) {
    BiffRecord workbook;
    // The chart substream exists but holds only a 0x1003 record and no 0x1002, so the chart data
    // is found and the error arises later, inside the conversion.
    std::istringstream in = workbookStream(globals({0x0200}).bof(BiffBuilder::kChart).record(0x1003).eof());
    workbook.Init(&in, 0, -1, false);
    workbook.GetWorkbook(false);
    const Failure f = failure(workbook, 0, 0);
    EXPECT_EQ(f.code, 3);
    // This message opens with the name of the inner exception, unlike the one for a chart that
    // isn't found, although both carry code 3.
    EXPECT_THAT(f.message, StartsWith("CVexumConvertException info:\n1: error position: "));
    EXPECT_THAT(f.message, EndsWith("\n2: error cause: no CHART record in the chart data\n"));
    EXPECT_EQ(f.written, "");
}

TEST(ConvertVexum, RecordsBeforeTheChartRecordDoNotCount) {
    // The first four bytes, 0x10000, give x as 1pt. In the frame record the type 0 means regular,
    // and the flags 3 set both autosize (bit 0) and autoposition (bit 1).
    const BiffBuilder chart =
        rec(0x1002, ByteBuilder().le32(0x10000).zeros(12).data(), {rec(0x1032, {0, 0, 3, 0})});
    const BiffBuilder pageSettings = BiffBuilder().record(0x0014, {0}).record(0x0015, {0}).record(0x0083, {0, 0});
    const std::string plain = convert(chartSheet(BiffBuilder(), chart));
    EXPECT_EQ(plain, std::string(kHead) +
                         " country=\"us\" dx=\"0pt\" dy=\"0pt\" x=\"1pt\" y=\"0pt\">"
                         "<frame fautoposition=\"true\" fautosize=\"true\" frt=\"regular\"/></chart>\n");
    // The three records before the chart must leave no trace: both documents are equal to the last
    // character.
    EXPECT_EQ(convert(chartSheet(pageSettings, chart)), plain);
}

namespace {

// The document of a chart whose CHART record has the payload and the children.
std::string chartDocument(const std::vector<uint8_t>& chart, const std::vector<BiffBuilder>& children,
                          const BiffBuilder& globalRecords = BiffBuilder()) {
    // The optional global records go in front of the chart sheet, which is how a test supplies a
    // country.
    return convert(chartSheet(BiffBuilder(), rec(0x1002, chart, children), globalRecords));
}


}  // namespace

TEST(ChartLayout, ChartRecordGivesPositionSizeAndCountry) {
    // Four 16.16 numbers: 0x10000 is 1pt and 0x8000 is 0.5pt. The height 0xFFFFFFFF is read as
    // unsigned, just below 65536, and is written rounded as 65536pt rather than as a negative
    // size.
    const std::vector<uint8_t> placed =
        ByteBuilder().le32(0x10000).le32(0x8000).le32(480u << 16).le32(0xFFFFFFFF).data();
    const struct {
        const char* what;
        std::vector<uint8_t> chart;
        // Codes aren't negative, so -1 is free to mark the absent record. An absent record and a
        // code without a word both give "us".
        int country;  // -1: no COUNTRY record
        const char* attributes;
    } cases[] = {
        {"16.16 points; country 81", placed, 81, " country=\"jp\" dx=\"480pt\" dy=\"65536pt\" x=\"1pt\" y=\"0.5pt\""},
        {"no COUNTRY record", placed, -1, " country=\"us\" dx=\"480pt\" dy=\"65536pt\" x=\"1pt\" y=\"0.5pt\""},
        {"a code without a word", std::vector<uint8_t>(16), 7,
         " country=\"us\" dx=\"0pt\" dy=\"0pt\" x=\"0pt\" y=\"0pt\""},
        {"a large code without a word", std::vector<uint8_t>(16), 1000,
         " country=\"us\" dx=\"0pt\" dy=\"0pt\" x=\"0pt\" y=\"0pt\""},
        {"15 bytes: no attributes, children kept", std::vector<uint8_t>(15), 81, ""},
    };
    for (const auto& c : cases) {
        BiffBuilder globalRecords;
        // The record has two country fields; both get the same code, so the result doesn't depend
        // on which one is read.
        if (c.country >= 0)
            globalRecords.record(0x008C, ByteBuilder().le16(uint16_t(c.country)).le16(uint16_t(c.country)));
        // The empty frame record shows that children are still converted when the chart record is
        // one byte short and loses its attributes, the country included.
        EXPECT_EQ(chartDocument(c.chart, {rec(kFrame)}, globalRecords),
                  std::string(kHead) + c.attributes + "><frame/></chart>\n")
            << c.what;
    }
}

TEST(ChartLayout, LayoutRecordsBecomeTheirAttributes) {
    // Positions are in 1/4000 of the chart area: x 4000 gives 100%, y 8000 gives 200%, and dy 1
    // gives 0.025%. The leading 0 selects the primary group, and the full record is 18 bytes.
    const std::vector<uint8_t> area = ByteBuilder().le16(0).le32(4000).le32(8000).le32(0).le32(1).data();
    // The first four bytes don't appear in the XML. Then come x1, y1, x2 and y2 as signed numbers,
    // so 0xFFFFFFFF is written as -1; the attributes stand in another order, x1, x2, y1, y2.
    const std::vector<uint8_t> corners = ByteBuilder().le32(0).le32(0xFFFFFFFF).le32(2).le32(3).le32(0x7FFFFFFF).data();
    // Most records appear once in full and once a byte too short, which gives the bare element.
    // The frame case with 3 bytes shows that children survive this. A frame inside the plot area
    // isn't written: the expected plot area is empty.
    const struct {
        const char* what;
        BiffBuilder record;
        const char* element;
    } cases[] = {
        {"plot growth as stored", rec(kPlotGrowth, {0, 0, 1, 0, 0, 0, 2, 0}),
         "<plotgrowth dxplotgrowth=\"65536\" dyplotgrowth=\"131072\"/>"},
        {"plot growth of 7 bytes", rec(kPlotGrowth, {0, 0, 1, 0, 0, 0, 2}), "<plotgrowth/>"},
        {"sheet properties bit 3", rec(kShtProps, {0x08, 0, 0}),
         "<shtprops falwaysautoplotarea=\"false\" fmanplotarea=\"true\"/>"},
        {"sheet properties bit 4", rec(kShtProps, {0x10, 0, 0}),
         "<shtprops falwaysautoplotarea=\"true\" fmanplotarea=\"false\"/>"},
        {"sheet properties of 2 bytes", rec(kShtProps, {0x18, 0}), "<shtprops/>"},
        {"two axis groups", rec(kAxesUsed, {2, 0}), "<axesused caxes=\"double\"/>"},
        {"an axis-group count without a word", rec(kAxesUsed, {9, 0}),
         "<axesused caxes=\"MapValue Unknown: axesused caxes =9\"/>"},
        {"axis group in 1/4000 of the area, with its corners and plot area",
         rec(kAxisParent, area,
                     {rec(kPos, corners), rec(kPlotArea, std::vector<uint8_t>(), {rec(kFrame, {0, 0, 0, 0})})}),
         "<axisparent iax=\"primary\" dx=\"0%\" dy=\"0.025%\" x=\"100%\" y=\"200%\">"
         "<pos x1=\"-1\" x2=\"3\" y1=\"2\" y2=\"2147483647\"/><plotarea/></axisparent>"},
        {"axis group of 17 bytes", rec(kAxisParent, std::vector<uint8_t>(17)), "<axisparent/>"},
        {"corners of 19 bytes", rec(kAxisParent, area, {rec(kPos, std::vector<uint8_t>(19))}),
         "<axisparent iax=\"primary\" dx=\"0%\" dy=\"0.025%\" x=\"100%\" y=\"200%\"><pos/></axisparent>"},
        {"frame with shadow, placed automatically", rec(kFrame, {4, 0, 2, 0}),
         "<frame fautoposition=\"true\" fautosize=\"false\" frt=\"shadow\"/>"},
        {"frame of 3 bytes keeps its children",
         rec(kFrame, {0, 0, 3}, {rec(kLineFormat), rec(kAreaFormat)}),
         "<frame><lineformat/><areaformat/></frame>"},
        {"series index", rec(kSIIndex, {2, 0, 0, 0}), "<siindex numindex=\"2\"/>"},
        {"series index of 3 bytes", rec(kSIIndex, {2, 0, 0}), "<siindex/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartDocument(std::vector<uint8_t>(15), {c.record}),
                  std::string(kHead) + ">" + c.element + "</chart>\n")
            << c.what;
}

// A FONTX, DATAFORMAT, PIEFORMAT or AXISPARENT record shorter than its fields loses only what it
// would give (its attributes, the font element, the series index, the pie format); the chart is
// converted.
TEST(ConvertVexum, ShortRecordsLoseOnlyTheirElement) {
    // A full chart record, so the start of the document has attributes; the cases compare only its
    // end.
    const std::vector<uint8_t> chart(16);
    // The series is still written in the data format and pie format cases. A data format of 5
    // bytes stays as an element without attributes, while a pie format of 1 byte disappears
    // completely from its parent, which keeps its own attributes.
    const struct {
        const char* what;
        BiffBuilder record;
        const char* element;
    } cases[] = {
        {"fontx", rec(0x1025, ByteBuilder().zeros(32).data(), {rec(0x1026, std::vector<uint8_t>{5})}), "<fontx/></text></chart>"},
        {"dataformat", rec(0x1003, ByteBuilder().zeros(12).data(), {rec(0x1006, std::vector<uint8_t>{0, 0, 1, 0, 0})}),
         "<seriesformat><dataformat/></seriesformat><series yi=\"0\"/></chart>"},
        {"pieformat", rec(0x1003, ByteBuilder().zeros(12).data(), {rec(0x1006, ByteBuilder().zeros(8).data(), {rec(0x100B, std::vector<uint8_t>{1})})}),
         "<dataformat iss=\"0\" xi=\"0\" yi=\"0\"/></seriesformat><series yi=\"0\"/></chart>"},
        {"axisparent", rec(0x1041, std::vector<uint8_t>{1}), "<axisparent/></chart>"},
    };
    for (const auto& c : cases) {
        const std::string xml = chartDocument(chart, {c.record});
        EXPECT_THAT(xml, EndsWith(std::string(c.element) + "\n")) << c.what;
    }
}

// A bomb: 100 series whose categories, values and bubble sizes all name H1:H65536 of a worksheet
// that holds one number, in H32000 (a few KB of records). The chart reads at most its budget of
// data cells from the ranges, whatever the series claim, and stays within some 64 MB and a few
// MB of XML.
TEST(ConvertVexum, RangeDataOfAChartIsBoundedWhateverItsSeriesClaim) {
    const auto ai = [](uint8_t id) {
        // Rows 0 to 0xFFFF with column 7 as first and last column make H1:H65536, since both count
        // from 0. The area takes 11 bytes, and its size is stored in front of it.
        const ByteBuilder area = ByteBuilder().u8(0x3B).le16(0).le16(0).le16(0xFFFF).le16(7).le16(7);
        return rec(0x1051, ByteBuilder().u8(id).u8(2).le16(0).le16(0).le16(uint16_t(area.size())).bytes(area.data()).data());
    };
    std::vector<BiffBuilder> series;
    // Together the series claim 100 x 3 x 65536 = 19,660,800 cells.
    for (int i = 0; i < 100; ++i)
        series.push_back(rec(0x1003, ByteBuilder().zeros(12).data(), {ai(1), ai(2), ai(3)}));
    // These global records tie the sheet index 0 used in the ranges to the worksheet of this
    // workbook.
    const BiffBuilder links = BiffBuilder()
                                  .record(0x01AE, ByteBuilder().le16(2).le16(0x0401))
                                  .record(0x0017, ByteBuilder().le16(1).le16(0).le16(0).le16(0));
    // The number sits in row index 31999, the last row that the budget reaches, so reading must go
    // through all the empty cells before it.
    const BiffBuilder bytes = globals({0, 0x0200}, links)
                                  .append(worksheet(BiffBuilder().record(0x0203, ByteBuilder().le16(31999).le16(7).le16(15).leF64(5)),
                                                    {31999}, 32000, 8))
                                  .bof(BiffBuilder::kChart)
                                  .append(rec(0x1002, std::vector<uint8_t>(16), series))
                                  .eof();
    // Proves that the input is small, so large memory use could only come from expanding the
    // ranges.
    ASSERT_LT(bytes.data().size(), 16000u);

    BiffRecord workbook;
    std::istringstream in = workbookStream(bytes);
    workbook.Init(&in, 0, -1, false);
    workbook.GetWorkbook(false);
    std::ostringstream out;
    // Created after the workbook has been read, so that the limit applies to the conversion and
    // its output.
    const kvotest::HeapPeak peak;
    KvoGraphicVexum::convertVexum(workbook, 1, 0, out);
    // Checked before out.str() makes another copy of the document, which would otherwise count
    // towards the peak.
    EXPECT_LT(peak.bytes(), size_t(64) << 20);
    const std::string xml = out.str();
    EXPECT_LT(xml.size(), size_t(4) << 20);
    // Counts occurrences of a piece of text, so an opening like "<value" matches whatever
    // attributes follow it.
    const auto count = [&xml](const std::string& element) {
        size_t n = 0;
        for (size_t at = xml.find(element); at != std::string::npos; at = xml.find(element, at + 1))
            ++n;
        return n;
    };
    // The first series takes the chart's budget: 32000 categories (the number last) and values.
    EXPECT_EQ(count("<category"), size_t(Vexum::kMaxSeriesDataEntries / 2));
    // The halves for categories and values use up the whole budget, which leaves nothing for the
    // bubble sizes.
    EXPECT_EQ(count("<value"), size_t(Vexum::kMaxSeriesDataEntries / 2));
    // The search text is a series closed at once, without data. The first series has content and
    // doesn't match, which leaves 99 of the 100.
    EXPECT_EQ(count("<series yi=\"0\"/>"), 99u);
}
