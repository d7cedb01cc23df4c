/*
 * Checks two ways to a chart image: a chart document given as XML text, and a chart kept inside a
 * workbook. The XML cases go through KVGraphicLoader's format test and memory loader, then compare
 * the box in points with the size and unit as written. The workbook cases load by file name,
 * stream or memory, and the good ones compare the image's stream with the text convertVexum makes
 * when called directly. Sheet and chart numbers in a file name count from 1, those given to
 * convertVexum from 0. Failures are told apart by their KVError codes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <unistd.h>

#include "GraphicTestSupport.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "KvoGraphic/Vexum/KVGraphicExcel.h"
#include "support/BiffBuilder.h"
#include "support/ByteBuilder.h"
#include "support/CompoundFile.h"
#include "support/CountingBuf.h"

using namespace KvoGraphic;
using namespace KvoCommon;
using graphictest::narrow;
using graphictest::u;
using kvotest::BiffBuilder;
using kvotest::ByteBuilder;

namespace {

// One pixel is 0.75 points, which makes 96 pixels to the inch (72 / 0.75).
constexpr float kPixel = 0.75f;
// Stands for an expected length that has no value in points. It has to be tested with isnan, since
// NaN compares unequal even to itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

KVOParameters pixelParameters() {
    KVOParameters p;
    p.pixelWidth = p.pixelHeight = KVLength(kPixel);
    return p;
}

// Runs the loader's format test without loading. A given type asks about that one format, and the
// answer is KVGRAPHIC_NONE if the data does not fit it; passing KVGRAPHIC_NONE leaves the loader
// to find the format itself.
KVGraphicType detect(const std::string& data, KVGraphicType type) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    std::istringstream in(data);
    return loader->checkFromFile(in, UnicodeString(), type);
}

// Gives a null pointer if the loaded image is of another class, so callers must test the result
// before use. The type check is an EXPECT because the ASSERT macros return without a value and
// cannot stand in a function that returns one.
KVPtr<KVGraphicVexum> loadDocument(const std::string& text) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    const KVOParameters params = pixelParameters();
    const std::vector<uint8_t> bytes = kvotest::toBytes(text);
    KVPtr<KVGraphicImage> image = loader->loadFromMemory(bytes.data(), unsigned(bytes.size()), UnicodeString(), &params);
    EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_VEXUM);
    // The new pointer is made from the raw object while image still holds it, so both have to
    // share one reference count kept with the object; the document then outlives image.
    return KVPtr<KVGraphicVexum>(dynamic_cast<KVGraphicVexum*>(image.get()));
}

std::string workbookPath(const std::string& name) { return kvotest::dataPath("xls/" + name); }

// The whole text of a stream from its start.
std::string streamText(std::istream& stream) {
    // Copies from the current read position and does not seek, so the stream must not have been
    // read before. An empty stream gives an empty string.
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Makes the reference text by driving the workbook reader directly, without the loader. Init and
// GetWorkbook must come before the conversion, which works on what they have read. Sheet and chart
// count from 0 here, so "#sheet=1&chart=1" is compared with (0, 0).
std::string convertedChart(const std::string& workbook, unsigned sheet, unsigned chart) {
    KvoGraphicVexum::BiffRecord reader;
    reader.Init(workbookPath(workbook), 0, -1, false);
    reader.GetWorkbook(false);
    std::ostringstream out;
    KvoGraphicVexum::convertVexum(reader, sheet, chart, out);
    return out.str();
}

// A worksheet without charts, then two chart sheets whose charts are 10 and 20 points wide, as a
// workbook file in the test's temporary folder.
std::string twoChartSheets() {
    // The chart's size is stored as 16.16 fixed-point numbers after eight bytes of position: a
    // width of 10 is written as 10 << 16 = 0xA0000, and the height is 5 in both charts.
    const auto chart = [](uint32_t width) {
        return BiffBuilder()
            .bof(BiffBuilder::kChart)
            .record(0x1002, ByteBuilder().zeros(8).le32(width << 16).le32(5u << 16))
            .eof();
    };
    BiffBuilder workbook;
    // The sheet entries stand in the same order as the substreams appended below, so by the
    // numbers of a file name "data" is sheet 1, "c1" sheet 2 and "c2" sheet 3.
    workbook.bof(BiffBuilder::kGlobals).boundSheet("data").boundSheet("c1", 0x0200).boundSheet("c2", 0x0200).eof();
    workbook.bof(BiffBuilder::kWorksheet).eof().append(chart(10)).append(chart(20));
    // The process id keeps test processes running side by side from writing the same file. The
    // caller has to remove the file.
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-two-chart-sheets.xls";
    kvotest::writeFile(path, kvotest::compoundFile({{"Workbook", workbook.data()}}));
    return path;
}

}  // namespace

// The name "chart" is enough even in a foreign namespace, while another name such as "plot" needs
// the Vexum namespace. Bare text and empty data are refused without an error.
TEST(KVGraphicVexum, RootInTheVexumNamespaceOrNamedChartIsAChartDocument) {
    const struct {
        const char* data;
        KVGraphicType type;
    } cases[] = {
        {"<chart/>", KVGRAPHIC_VEXUM},
        {"<chart xmlns=\"urn:other\"/>", KVGRAPHIC_VEXUM},
        {"<vx:plot xmlns:vx=\"urn:kvographic:vexum\"/>", KVGRAPHIC_VEXUM},
        {"<plot/>", KVGRAPHIC_NONE},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", KVGRAPHIC_NONE},
        {"chart", KVGRAPHIC_NONE},
        {"", KVGRAPHIC_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect(c.data, KVGRAPHIC_VEXUM), c.type) << c.data;
    EXPECT_EQ(detect("<chart dx=\"10pt\"/>", KVGRAPHIC_NONE), KVGRAPHIC_VEXUM) << "autodetected";
}

// Right and bottom are position plus extent: x="10" dx="100" gives 7.5 + 75 = 82.5 points. Without
// an extent they stay 0, even when x is 30pt. The original size keeps the number and unit as
// written, so dx="50%" reports 50 percent although the box holds 37.5 points. Text that is no
// length counts as 0 without a unit, and prefixed attributes count like plain ones.
TEST(KVGraphicVexum, RootAttributesGiveSizeAndBox) {
    const struct {
        const char* attributes;
        float left, top, right, bottom;
        float sizeX;
        KVValueUnitType unitX;
    } cases[] = {
        {"x=\"2cm\" dx=\"2cm\"", 56.692913f, 0, 113.385826f, 0, 2, KV_UNIT_CM},
        {"x=\"10\" y=\"4\" dx=\"100\" dy=\"8\"", 7.5f, 3, 82.5f, 9, 100, KV_UNIT_NUMBER},
        {"dx=\"50%\" dy=\"1in\"", 0, 0, 37.5f, 72, 50, KV_UNIT_PERCENT},
        {"dx=\"10pt\" dy=\"20pt\"", 0, 0, 10, 20, 10, KV_UNIT_PT},
        {"x=\"30pt\" y=\"40pt\"", 30, 40, 0, 0, 0, KV_UNIT_NONE},
        {"dx=\"3Q\" dy=\"2twip\"", 0, 0, kNaN, 0.1f, 3, KV_UNIT_Q},
        {"x=\"auto\" dx=\"\" dy=\"wide\"", 0, 0, 0, 0, 0, KV_UNIT_NONE},
        {"xmlns:vx=\"urn:kvographic:vexum\" vx:x=\"1pt\" vx:dx=\"5pt\" dy=\"6pt\"", 1, 0, 6, 6, 5, KV_UNIT_PT},
    };
    for (const auto& c : cases) {
        const KVPtr<KVGraphicVexum> image = loadDocument(std::string("<chart ") + c.attributes + "/>");
        ASSERT_TRUE(image) << c.attributes;
        const KVRectT<KVLength>& box = image->getOrgRect();
        EXPECT_FLOAT_EQ(box.left.pt(), c.left) << c.attributes;
        EXPECT_FLOAT_EQ(box.top.pt(), c.top) << c.attributes;
        // EXPECT_FLOAT_EQ fails for NaN on both sides, so the unit Q, which has no value in points
        // here, needs its own branch.
        if (std::isnan(c.right))
            EXPECT_TRUE(std::isnan(box.right.pt())) << c.attributes;
        else
            EXPECT_FLOAT_EQ(box.right.pt(), c.right) << c.attributes;
        EXPECT_FLOAT_EQ(box.bottom.pt(), c.bottom) << c.attributes;
        EXPECT_FLOAT_EQ(image->getOrgSizeX(), c.sizeX) << c.attributes;
        EXPECT_EQ(image->getOrgUnitX(), c.unitX) << c.attributes;
    }
}

TEST(KVGraphicExcel, WorkbookChartLoadsAsItsChartDocument) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    const KVOParameters params = pixelParameters();
    // The part after "#" picks the sheet and chart and does not belong to the path of the file
    // that is opened.
    const KVGraphicLoader::ImagePtr image = loader->loadFromFile(u(workbookPath("chart-one.xls") + "#sheet=1&chart=1"), &params);
    // The image must be of the Excel class, not merely a chart document; the static_cast below
    // relies on this check.
    ASSERT_TRUE(image->isA(KVGraphicExcel::getStaticTypeID()));
    EXPECT_FALSE(image->isA(KVGraphicVexum::getStaticTypeID()));
    EXPECT_EQ(image->getGraphicType(), KVGRAPHIC_EXCEL);
    EXPECT_EQ(narrow(image->getMimeType()), "application/vnd.ms-excel");
    EXPECT_FLOAT_EQ(image->getLengthX(KV_UNIT_PT), 227);
    EXPECT_FLOAT_EQ(image->getLengthY(KV_UNIT_PT), 142);
    const auto& excel = static_cast<const KVGraphicExcel&>(*image);
    EXPECT_EQ(excel.getOrgUnitX(), KV_UNIT_PT);
    EXPECT_FLOAT_EQ(excel.getBoundingRight().pt(), 227);
    EXPECT_FLOAT_EQ(excel.getBoundingBottom().pt(), 142);
    // The image keeps neither the workbook's path nor the fragment, although both were in the name
    // it was loaded from.
    EXPECT_TRUE(excel.getOrgFileName().isEmpty());
    EXPECT_TRUE(excel.getFragment().isEmpty());
    EXPECT_EQ(streamText(*image->getLocalStream()), convertedChart("chart-one.xls", 0, 0));
}

// The workbook test's compound file is the one the reader reads: the source is read through once.
TEST(KVGraphicExcel, WorkbookSourceIsReadOnce) {
    const std::vector<uint8_t> bytes = kvotest::readFile(workbookPath("chart-one.xls"));
    // The buffer counts what is taken from it, which shows how often the loader goes through the
    // source.
    kvotest::CountingBuf buf(std::string(bytes.begin(), bytes.end()));
    std::istream in(&buf);
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    const KVGraphicLoader::ImagePtr image = loader->loadFromStream(&in, nullptr);
    ASSERT_EQ(image->getGraphicType(), KVGRAPHIC_EXCEL);
    EXPECT_EQ(streamText(*image->getLocalStream()), convertedChart("chart-one.xls", 0, 0));
    // Less than twice the file's size leaves room for the short reads of the format tests, but not
    // for a second full pass. The check comes after the converted text has been read, so a late
    // read of the source would count too.
    EXPECT_LT(buf.taken, 2 * bytes.size());
}

// Without a fragment, or with sheet 0 or no sheet, the first chart of the workbook is taken. A
// sheet named without a chart finds none, as does sheet 1, which is a plain worksheet, or a second
// chart on sheet 3. The separator may be "&" or ";". The value -2147483648 is the smallest int,
// where subtracting 1 to count from 0 would overflow.
TEST(KVGraphicExcel, OpenParametersSelectSheetAndChart) {
    const std::string path = twoChartSheets();
    const struct {
        const char* fragment;
        float width;  // 0: the chart cannot be loaded
    } cases[] = {
        {"", 10},
        {"#sheet=0&chart=1", 10},
        {"#chart=1", 10},
        {"#sheet=0", 0},  // the chart item reads as 0: no chart
        {"#sheet=3&chart=1", 20},
        {"#sheet=2;chart=1", 10},
        {"#sheet=2", 0},
        {"#sheet=1&chart=1", 0},
        {"#sheet=3&chart=2", 0},
        {"#sheet=-2147483648&chart=1", 0},
        {"#sheet=3&chart=-2147483648", 0},
    };
    for (const auto& c : cases) {
        KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
        const std::string name = path + c.fragment;
        // Both outcomes are checked without a flag: a load that should have failed misses the
        // expected width 0, and an error where a chart was expected fails the width check in the
        // handler.
        try {
            const KVGraphicLoader::ImagePtr image = loader->loadFromFile(u(name), nullptr);
            EXPECT_FLOAT_EQ(image->getLengthX(KV_UNIT_PT), c.width) << c.fragment;
            EXPECT_FLOAT_EQ(image->getLengthY(KV_UNIT_PT), 5) << c.fragment;
        } catch (const KVError& e) {
            EXPECT_EQ(c.width, 0) << c.fragment << ": " << narrow(e.getMessage());
            EXPECT_EQ(e.getCode(), KVERR_CHART_LOAD) << c.fragment;
            // The message has to give the whole name, fragment included.
            EXPECT_EQ(narrow(e.getMessage()), "Cannot load specified chart from: \"" + name + "\"") << c.fragment;
        }
    }
    // Reached even after a failed check, because EXPECT does not leave the test as ASSERT would.
    std::remove(path.c_str());
}

// Errors of the workbook reader must arrive with their own codes, not be turned into
// KVERR_CHART_LOAD, which the loader uses when the chart asked for is not there.
TEST(KVGraphicExcel, WorkbookReadingErrorsPassUnchanged) {
    KVPtr<KVGraphicLoader> loader(new KVGraphicLoader());
    try {
        loader->loadFromFile(u(workbookPath("password.xls")), nullptr);
        FAIL() << "no error";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4804);
    }
    // A "Book" stream makes a workbook to the format test, but not one the reader reads.
    const std::vector<uint8_t> book = kvotest::compoundFile({{"Book", std::vector<uint8_t>(600, 1)}});
    try {
        loader->loadFromMemory(book.data(), unsigned(book.size()), UnicodeString(), nullptr);
        FAIL() << "no error";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4805);
    }
}

TEST(KVGraphicExcel, OnlyCompoundFilesHoldingAWorkbookAreWorkbooks) {
    // The stream's content is the same 600 bytes for either name, so the name alone decides the
    // answer.
    const auto file = [](const char* stream) {
        const std::vector<uint8_t> bytes = kvotest::compoundFile({{stream, std::vector<uint8_t>(600, 1)}});
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(detect(file("Workbook"), KVGRAPHIC_EXCEL), KVGRAPHIC_EXCEL);
    EXPECT_EQ(detect(file("WordDocument"), KVGRAPHIC_EXCEL), KVGRAPHIC_NONE);
    // This text is a good chart document, but the question is about one type, and the test must
    // not answer with another.
    EXPECT_EQ(detect("<chart/>", KVGRAPHIC_EXCEL), KVGRAPHIC_NONE);
    EXPECT_EQ(detect("", KVGRAPHIC_EXCEL), KVGRAPHIC_NONE);
}
