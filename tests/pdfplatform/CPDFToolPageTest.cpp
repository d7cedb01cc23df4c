#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <sstream>

#include "pdf/CPDFToolPage.h"
#include "pdf/PdfLibLimits.h"
#include "support/ByteBuilder.h"
#include "support/PdfBuilder.h"

using PDF_TOOL::CPDFToolPage;
using kvotest::PdfBuilder;
using kvotest::pdfWithPages;

namespace {

struct Size {
    float width;
    float height;
};

// A tool over the document that has already run init(); the stream is gone by then.
std::unique_ptr<CPDFToolPage> readTool(const std::string& pdf, int* initResult = nullptr) {
    std::istringstream stream(pdf);
    auto tool = std::make_unique<CPDFToolPage>(stream, "");
    const int result = tool->init();
    if (initResult)
        *initResult = result;
    return tool;
}

// A tool that keeps its document open and reads page boxes when they are asked for, with the
// stream it reads.
struct OpenTool {
    explicit OpenTool(const std::string& pdf)
        : stream(pdf), tool(stream, "", CPDFToolPage::StreamLife::OutlivesTool), initResult(tool.init()) {}

    std::istringstream stream;
    CPDFToolPage tool;
    int initResult;
};

Size shownSize(const CPDFToolPage& tool, int page) {
    Size size{-1, -1};
    EXPECT_EQ(tool.getPageSize(page, size.width, size.height, CPDFToolPage::kBoxShown), CPDFToolPage::kOk);
    return size;
}

struct BoxCase {
    const char* name;
    const char* pageEntries;
    const char* pagesEntries;
    float width;
    float height;
};

class ShownBox : public testing::TestWithParam<BoxCase> {};

// The document has one page of the given size, whether its box is read at init or when asked for.
void expectOnePage(const std::string& pdf, float width, float height) {
    int result = -1;
    auto readAtInit = readTool(pdf, &result);
    ASSERT_EQ(result, CPDFToolPage::kOk);
    OpenTool readWhenAsked(pdf);
    ASSERT_EQ(readWhenAsked.initResult, CPDFToolPage::kOk);
    for (const CPDFToolPage* tool : {readAtInit.get(), &readWhenAsked.tool}) {
        ASSERT_EQ(tool->getPageCount(), 1);
        const Size size = shownSize(*tool, 1);
        EXPECT_FLOAT_EQ(size.width, width);
        EXPECT_FLOAT_EQ(size.height, height);
    }
}

TEST_P(ShownBox, GivesThePageAsShown) {
    const BoxCase& c = GetParam();
    expectOnePage(pdfWithPages({c.pageEntries}, c.pagesEntries), c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ShownBox,
    testing::Values(
        BoxCase{"MediaBox", "/MediaBox [0 0 200 100]", "", 200, 100},
        BoxCase{"MediaBoxOffsetAndReal", "/MediaBox [10 20 605.5 861.25]", "", 595.5f, 841.25f},
        BoxCase{"MediaBoxCornersSwapped", "/MediaBox [200 100 0 0]", "", 200, 100},
        BoxCase{"MediaBoxInherited", "", "/MediaBox [0 0 300 150]", 300, 150},
        BoxCase{"OwnMediaBoxWins", "/MediaBox [0 0 200 100]", "/MediaBox [0 0 300 150]", 200, 100},
        BoxCase{"NoMediaBoxIsLetter", "", "", 612, 792},
        BoxCase{"MalformedMediaBoxIsLetter", "/MediaBox [0 0 200]", "", 612, 792},
        BoxCase{"CropBox", "/MediaBox [0 0 200 100] /CropBox [10 10 110 60]", "", 100, 50},
        BoxCase{"CropBoxInherited", "/MediaBox [0 0 200 100]", "/CropBox [0 0 50 40]", 50, 40},
        BoxCase{"CropBoxClippedToMediaBox", "/MediaBox [0 0 200 100] /CropBox [-50 50 150 300]", "", 150, 50},
        BoxCase{"CropBoxOutsideMediaBoxIgnored", "/MediaBox [0 0 200 100] /CropBox [300 300 400 400]", "", 200,
                100},
        BoxCase{"Rotate90", "/MediaBox [0 0 200 100] /Rotate 90", "", 100, 200},
        BoxCase{"Rotate180", "/MediaBox [0 0 200 100] /Rotate 180", "", 200, 100},
        BoxCase{"Rotate270", "/MediaBox [0 0 200 100] /Rotate 270", "", 100, 200},
        BoxCase{"RotateMinus90", "/MediaBox [0 0 200 100] /Rotate -90", "", 100, 200},
        BoxCase{"Rotate450", "/MediaBox [0 0 200 100] /Rotate 450", "", 100, 200},
        BoxCase{"RotateNotQuarterTurn", "/MediaBox [0 0 200 100] /Rotate 45", "", 200, 100},
        BoxCase{"RotateInherited", "/MediaBox [0 0 200 100]", "/Rotate 90", 100, 200},
        BoxCase{"RotatedCropBox", "/MediaBox [0 0 200 100] /CropBox [0 0 80 60] /Rotate 90", "", 60, 80},
        BoxCase{"HugeBoxStaysFinite", "/MediaBox [0 0 100000000000000000000000000000000000000000000.0 1]", "",
                std::numeric_limits<float>::max(), 1}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(CPDFToolPage, PagesOfANestedTreeInOrderWithTheirInheritedAttributes) {
    // Root -> [inner -> [page A, page B], page C]; inner and root give different MediaBoxes.
    PdfBuilder pdf;
    const int root = pdf.reserve();
    const int inner = pdf.reserve();
    const int a = pdf.add("<< /Type /Page /Parent 2 0 R >>");
    const int b = pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 20] >>");
    const int c = pdf.add("<< /Type /Page /Parent 1 0 R /Rotate 90 >>");
    pdf.set(inner, "<< /Type /Pages /Parent 1 0 R /Kids [" + std::to_string(a) + " 0 R " + std::to_string(b) +
                       " 0 R] /Count 2 /MediaBox [0 0 300 400] >>");
    pdf.set(root, "<< /Type /Pages /Kids [2 0 R " + std::to_string(c) + " 0 R] /Count 3 /MediaBox [0 0 100 50] >>");
    const int catalog = pdf.add("<< /Type /Catalog /Pages 1 0 R >>");
    auto readAtInit = readTool(pdf.build(catalog));
    OpenTool readWhenAsked(pdf.build(catalog));
    for (const CPDFToolPage* tool : {readAtInit.get(), &readWhenAsked.tool}) {
        ASSERT_EQ(tool->getPageCount(), 3);
        const Size expected[] = {{300, 400}, {10, 20}, {50, 100}};
        // Asked for from the last page to the first, as a host may.
        for (int page = 3; page >= 1; --page) {
            const Size size = shownSize(*tool, page);
            EXPECT_FLOAT_EQ(size.width, expected[page - 1].width) << "page " << page;
            EXPECT_FLOAT_EQ(size.height, expected[page - 1].height) << "page " << page;
        }
    }
}

// Pages and page tree nodes are recognised from their bytes without qpdf; every object whose
// bytes could fool that must still be read as qpdf reads it. Each case is the root's one kid, whose entries are given,
// above two pages of 10 x 20 (objects 3 and 4); the page count shows how the kid was taken.
std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

struct KidCase {
    const char* name;
    std::string kid;  // the kid's whole body
    int pages;
};

class PageTreeKid : public testing::TestWithParam<KidCase> {};

TEST_P(PageTreeKid, IsReadAsQpdfReadsIt) {
    PdfBuilder pdf;
    pdf.add("<< /Type /Pages /Kids [2 0 R] /Count 2 >>");
    pdf.add(GetParam().kid);
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 20] >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 20] >>");
    pdf.add("/Pages");  // object 5: a name
    const std::string document = pdf.build(pdf.add("<< /Type /Catalog /Pages 1 0 R >>"));
    auto readAtInit = readTool(document);
    OpenTool readWhenAsked(document);
    for (const CPDFToolPage* tool : {readAtInit.get(), &readWhenAsked.tool}) {
        ASSERT_EQ(tool->getPageCount(), GetParam().pages);
        for (int page = 1; page <= tool->getPageCount(); ++page)
            EXPECT_GT(shownSize(*tool, page).width, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageTreeKid,
    testing::Values(
        KidCase{"Page", "<< /Type /Page /Parent 1 0 R /Resources << /ProcSet [/PDF] /Font 9 0 R >> >>", 1},
        KidCase{"PageWithoutType", "<< /Parent 1 0 R /MediaBox [0 0 10 20] >>", 1},
        KidCase{"Node", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", 2},
        KidCase{"NodeWithoutType", "<< /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"NodeWithoutKids", "<< /Type /Pages /Count 0 >>", 0},
        KidCase{"TypeByReference", "<< /Type 5 0 R /Count 0 >>", 0},
        KidCase{"EscapedKidsKey", "<< /Type /Pages /K#69ds [3 0 R 4 0 R] >>", 2},
        KidCase{"EscapedTypeName", "<< /Type /Pag#65s >>", 0},
        KidCase{"KidsAfterAnEscapedString", "<< /T (a\\\\) /Type /Pages /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"KidsAfterNestedParentheses", "<< /T (a (b) c) /Type /Pages /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"KidsAfterAComment", "<< /Type /Pages % >> endobj\n /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"KidsAfterAHexString", "<< /X <3E3E> /Type /Pages /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"KidsAfterNestedContainers", "<< /A [<< /B [1 2] >> [/C]] /Type /Pages /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"KidsInsideAValue", "<< /Type /Page /A << /Kids [3 0 R 4 0 R] >> /B [/Kids] /C (/Kids) >>", 1},
        KidCase{"PageStream", "<< /Type /Page /Length 0 >>\nstream\n\nendstream", 0},
        KidCase{"NotADictionary", "[/Type /Page]", 0},
        KidCase{"LongPage", "<< /Type /Page /Title (" + std::string(3000, 'x') + ") >>", 1},
        KidCase{"LongerThanRecognised",
                "<< /Type /Pages /T (" + std::string(PDF_TOOL::kMaxRecognisedObjectBytes, 'x') + ") /Kids [3 0 R 4 0 R] >>",
                2},
        KidCase{"NodeKidsPastTheFirstRead", "<< /Type /Pages /Kids [" + repeated("3 0 R ", 200) + "4 0 R] >>", 2},
        KidCase{"NodeWithADirectKid", "<< /Type /Pages /Kids [<< /Type /Page >> 3 0 R] >>", 2},
        KidCase{"NodeKidNumberZero", "<< /Type /Pages /Kids [0 0 R 3 0 R 4 0 R] >>", 2},
        KidCase{"NodeKidWithSign", "<< /Type /Pages /Kids [+3 0 R 4 0 R] >>", 2},
        KidCase{"NodeKidsByReference", "<< /Type /Pages /Kids 5 0 R >>", 0},
        KidCase{"NodeKidsTwice", "<< /Type /Pages /Kids [3 0 R] /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"NodeTypedAsPage", "<< /Type /Page /Kids [3 0 R 4 0 R] >>", 1},
        KidCase{"NodeOfAnotherType", "<< /Type /Other /Kids [3 0 R 4 0 R] >>", 2},
        KidCase{"NodeMediaBoxTwice", "<< /Type /Pages /MediaBox [0 0 1 1] /MediaBox [0 0 2 2] /Kids [3 0 R 4 0 R] >>",
                2},
        // qpdf cannot read an integer beyond 64 bits, so the document fails.
        KidCase{"NodeCountBeyond64Bits", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 100000000000000000000 >>", 0},
        KidCase{"PageWithAnIntegerBeyond64Bits", "<< /Type /Page /A [[-100000000000000000000]] >>", 0},
        // qpdf reads an unknown keyword as a string, and gives up on an object with many.
        KidCase{"PageWithAKeyword", "<< /Type /Page /A [0 n] >>", 1},
        KidCase{"PageWithManyKeywords", "<< /Type /Page /A [0 n 1 n 2 n 3 n 4 n 5 n 6 n 7 n] >>", 0},
        KidCase{"PageWithAStrayR", "<< /Type /Page /A [0 R] >>", 1},
        // qpdf reads the array on past the dictionary's close.
        KidCase{"NodeWithAnArrayOpenAtItsClose", "<< /Type /Pages /Kids [3 0 R 4 0 R] /MediaBox [0 0 612 >>", 0},
        KidCase{"PageWithAnArrayOpenAtItsClose", "<< /Type /Page /MediaBox [0 0 612 >>", 0}),
    [](const testing::TestParamInfo<KidCase>& info) { return std::string(info.param.name); });

// The attributes that a node passes on, read from its bytes: the root gives a MediaBox of 100 x 50
// to its one kid, a node with the given entries, above one page without attributes of its own.
struct NodeCase {
    const char* name;
    const char* nodeEntries;
    float width;
    float height;
};

class NodeAttributes : public testing::TestWithParam<NodeCase> {};

TEST_P(NodeAttributes, PassOnToThePage) {
    PdfBuilder pdf;
    pdf.add("<< /Type /Pages /Kids [2 0 R] /Count 1 /MediaBox [0 0 100 50] >>");
    pdf.add(std::string("<< /Type /Pages /Parent 1 0 R /Kids [3 0 R] /Count 1 ") + GetParam().nodeEntries + " >>");
    pdf.add("<< /Type /Page /Parent 2 0 R >>");
    pdf.add("[0 0 50 60]");  // object 4
    pdf.add("90");           // object 5
    expectOnePage(pdf.build(pdf.add("<< /Type /Catalog /Pages 1 0 R >>")), GetParam().width, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, NodeAttributes,
    testing::Values(NodeCase{"NoneInheritsTheRoots", "", 100, 50}, NodeCase{"OwnMediaBox", "/MediaBox [0 0 30 40]", 30, 40},
                    NodeCase{"MediaBoxByReference", "/MediaBox 4 0 R", 50, 60},
                    NodeCase{"NullMediaBoxInherits", "/MediaBox null", 100, 50},
                    NodeCase{"RotateByReference", "/Rotate 5 0 R", 50, 100},
                    NodeCase{"CropBox", "/CropBox [0 0 20 10]", 20, 10},
                    NodeCase{"ValueBeforeAComment", "/MediaBox [0 0 30 40]% >> endobj\n", 30, 40},
                    NodeCase{"ValuesWithoutSpaces", "/MediaBox[0 0 30 40]/Rotate 90/Resources<</Font<<>>>>", 40, 30},
                    NodeCase{"MalformedMediaBoxIsLetter", "/MediaBox [0 0 (x) 40]", 612, 792}),
    [](const testing::TestParamInfo<NodeCase>& info) { return std::string(info.param.name); });

TEST(CPDFToolPage, IndirectBoxAndRotation) {
    PdfBuilder pdf;
    const int box = pdf.add("[0 0 320 240]");
    const int rotate = pdf.add("90");
    const int pages = pdf.reserve();
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox " +
                             std::to_string(box) + " 0 R /Rotate " + std::to_string(rotate) + " 0 R >>");
    pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    auto tool = readTool(pdf.build(pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>")));
    ASSERT_EQ(tool->getPageCount(), 1);
    EXPECT_FLOAT_EQ(shownSize(*tool, 1).width, 240);
    EXPECT_FLOAT_EQ(shownSize(*tool, 1).height, 320);
}

TEST(CPDFToolPage, LoopsAndSharedNodesInThePageTreeEndTheWalk) {
    // Kids naming the node itself, its parent and the same page twice.
    PdfBuilder pdf;
    pdf.add("<< /Type /Pages /Kids [1 0 R 2 0 R 3 0 R 3 0 R] /Count 4 /MediaBox [0 0 10 10] >>");
    pdf.add("<< /Type /Pages /Kids [1 0 R 2 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 1 0 R >>");
    auto tool = readTool(pdf.build(pdf.add("<< /Type /Catalog /Pages 1 0 R >>")));
    EXPECT_EQ(tool->getPageCount(), 1);
}

TEST(CPDFToolPage, DocumentWithoutPages) {
    int result = -1;
    auto tool = readTool(pdfWithPages({}), &result);
    EXPECT_EQ(result, CPDFToolPage::kOk);
    EXPECT_EQ(tool->getPageCount(), 0);
    float width = -1, height = -1;
    EXPECT_EQ(tool->getPageSize(0, width, height, CPDFToolPage::kBoxShown), CPDFToolPage::kNoSuchPage);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(CPDFToolPage, PageSizeRejectsUnknownPagesAndBoxes) {
    auto tool = readTool(pdfWithPages({"/MediaBox [0 0 200 100]", "/MediaBox [0 0 30 40]"}));
    struct {
        int page;
        int box;
        int result;
    } cases[] = {{0, CPDFToolPage::kBoxShown, CPDFToolPage::kNoSuchPage},
                 {-1, CPDFToolPage::kBoxShown, CPDFToolPage::kNoSuchPage},
                 {3, CPDFToolPage::kBoxShown, CPDFToolPage::kNoSuchPage},
                 {1, 1, CPDFToolPage::kNoSuchBox}};
    for (const auto& c : cases) {
        float width = -1, height = -1;
        EXPECT_EQ(tool->getPageSize(c.page, width, height, c.box), c.result) << c.page << " " << c.box;
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
    EXPECT_FLOAT_EQ(shownSize(*tool, 2).width, 30);
}

TEST(CPDFToolPage, HeaderAfterLeadingBytes) {
    // Readers take the offsets as counted from the header, wherever it starts.
    PdfBuilder pdf;
    pdf.add("<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 70 80] >>");
    const int catalog = pdf.add("<< /Type /Catalog /Pages 1 0 R >>");
    int result = -1;
    auto tool = readTool(pdf.build(catalog, std::string(1023, ' ')), &result);
    ASSERT_EQ(result, CPDFToolPage::kOk);
    EXPECT_FLOAT_EQ(shownSize(*tool, 1).height, 80);
}

TEST(CPDFToolPage, LeadingBytesThatHoldAnotherObjectAtATableOffset) {
    // Object 1 is at offset 15 from the header (after its line and the binary comment line);
    // offset 15 of the file holds another object 1.
    PdfBuilder pdf;
    pdf.add("<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 70 80] >>");
    const int catalog = pdf.add("<< /Type /Catalog /Pages 1 0 R >>");
    auto tool = readTool(pdf.build(catalog, "%leading bytes\n1 0 obj << /Type /Pages /Kids [] >> endobj\n"));
    ASSERT_EQ(tool->getPageCount(), 1);
    EXPECT_FLOAT_EQ(shownSize(*tool, 1).width, 70);
}

TEST(CPDFToolPage, LeadingBytesThatStartLikeAHeaderOfDigitsOnly) {
    PdfBuilder pdf;
    pdf.add("<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 70 80] >>");
    auto tool = readTool(pdf.build(pdf.add("<< /Type /Catalog /Pages 1 0 R >>"), "%PDF-" + std::string(80, '1') + "\n"));
    ASSERT_EQ(tool->getPageCount(), 1);
    EXPECT_FLOAT_EQ(shownSize(*tool, 1).width, 70);
}

TEST(CPDFToolPage, DamagedCrossReferenceIsRecovered) {
    // A line inserted after the header moves every object away from its table offset; it is
    // longer than the reader's chunks and ends in a run of line ends.
    std::string pdf = pdfWithPages({"/MediaBox [0 0 200 100]"});
    pdf.insert(pdf.find("1 0 obj"), "%" + std::string(1500, 'x') + "\r\n\r\n");
    int result = -1;
    auto tool = readTool(pdf, &result);
    ASSERT_EQ(result, CPDFToolPage::kOk);
    ASSERT_EQ(tool->getPageCount(), 1);
    EXPECT_FLOAT_EQ(shownSize(*tool, 1).width, 200);
}

TEST(CPDFToolPage, DocumentsLargerThanTheWholeReadAreReadThroughAWindow) {
    // A stream of short lines larger than what is read whole comes first; the second time every
    // offset is moved, so that qpdf finds the objects again by scanning the lines across windows.
    std::string lines;
    while (lines.size() < PDF_TOOL::kWholeInputBytes + 2 * PDF_TOOL::kInputWindowBytes)
        lines += "0123456789\n";
    PdfBuilder pdf;
    pdf.add("<< /Length " + std::to_string(lines.size()) + " >>\nstream\n" + lines + "endstream");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 70 80] >>");
    const std::string document = pdf.build(pdf.add("<< /Type /Catalog /Pages 2 0 R >>"));
    std::string moved = document;
    moved.insert(moved.find("1 0 obj"), "%moved\r\n");
    for (const std::string& bytes : {document, moved}) {
        int result = -1;
        auto tool = readTool(bytes, &result);
        ASSERT_EQ(result, CPDFToolPage::kOk);
        ASSERT_EQ(tool->getPageCount(), 1);
        EXPECT_FLOAT_EQ(shownSize(*tool, 1).height, 80);
    }
}

TEST(CPDFToolPage, UnreadableDocumentsFailInit) {
    const std::string good = pdfWithPages({"/MediaBox [0 0 200 100]"});
    // Empty, a bare header, no PDF at all, and cut before the trailer (nothing to recover from).
    const std::string cases[] = {"", "%PDF-1.4\n", "not a PDF document at all", good.substr(0, good.find("xref"))};
    for (const std::string& bytes : cases) {
        std::istringstream stream(bytes);
        CPDFToolPage tool(stream, "damaged.pdf");
        EXPECT_NE(tool.init(), CPDFToolPage::kOk) << bytes;
        EXPECT_NE(tool.init(), CPDFToolPage::kOk) << "a second init gives the first result";
        EXPECT_EQ(tool.getPageCount(), 0);
        float width = -1, height = -1;
        EXPECT_EQ(tool.getPageSize(1, width, height, CPDFToolPage::kBoxShown), CPDFToolPage::kNotInitialised);
    }
}

TEST(CPDFToolPage, ReadsFromTheStreamStartWhateverItsState) {
    // The loader's check buffer has read the stream to its end before the tool sees it.
    std::istringstream stream(pdfWithPages({"/MediaBox [0 0 200 100]"}));
    stream.ignore(std::numeric_limits<std::streamsize>::max());
    ASSERT_TRUE(stream.eof());
    CPDFToolPage tool(stream, "");
    ASSERT_EQ(tool.init(), CPDFToolPage::kOk);
    EXPECT_EQ(tool.init(), CPDFToolPage::kOk);
    EXPECT_EQ(tool.getPageCount(), 1);
}

TEST(CPDFToolPage, DocumentOfARealProducer) {
    // Two sheets printed as A4 portrait and A5 landscape (the producer rounds to 1/100 mm).
    auto tool = readTool(kvotest::toString(kvotest::readFile(kvotest::dataPath("pdf/two-sizes.pdf"))));
    ASSERT_EQ(tool->getPageCount(), 2);
    const float mm = 72 / 25.4f;
    EXPECT_NEAR(shownSize(*tool, 1).width, 210 * mm, 0.05);
    EXPECT_NEAR(shownSize(*tool, 1).height, 297 * mm, 0.05);
    EXPECT_NEAR(shownSize(*tool, 2).width, 210 * mm, 0.05);
    EXPECT_NEAR(shownSize(*tool, 2).height, 148 * mm, 0.05);
}

}  // namespace
