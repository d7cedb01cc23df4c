/*
 * Checks how PDF graphics are recognised, loaded and paged. Documents are built in memory, written
 * to a temporary folder or served as a stream, and loaded through a KVGraphicLoader with the page
 * given as a "#page=N" suffix or an argument. The loader reads a document through a page tool,
 * which it caches under the name without the suffix. The tests tell tools apart by their ids:
 * equal ids mean a cached tool was reused, different ids mean a new one was built, and 0 means the
 * image has none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "KvoGraphic/KVGraphicPDF.h"
#include "KvoGraphic/PdfToolPage.h"
#include "common/KVPtr.h"
#include "common/KVUri.h"
#include "common/KVUtil.h"
#include "support/ByteBuilder.h"
#include "support/PdfBuilder.h"

using namespace KvoGraphic;
using KvoCommon::KVError;
using KvoCommon::KVLength;
using KvoCommon::KVPtr;
using kvotest::pdfWithPages;

namespace {

// Three pages of different sizes.
const std::string& threePages() {
    // Built on the first call and shared by the tests afterwards. The last page is declared as 500
    // x 600 but turned by 90 degrees, so the tests expect it as 600 wide and 500 high.
    static const std::string pdf =
        pdfWithPages({"/MediaBox [0 0 100 200]", "/MediaBox [0 0 300 400]", "/MediaBox [0 0 500 600] /Rotate 90"});
    return pdf;
}

UnicodeString u(const std::string& s) { return UnicodeString::fromUTF8(s); }

// A fresh folder of the running test, removed with everything in it when the folder goes.
class TempFolder {
public:
    // The process id and the test name keep test processes running side by side out of each
    // other's folders. The name comes from the running test, so a folder can only be made while
    // one runs; a fixture member qualifies, because gtest sets the current test before it builds
    // the fixture.
    TempFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("kvo-pdf-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // With a copy, two objects would own one path, and the first to go would remove the files the
    // other still uses.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `data` to a new file of the folder and gives its path.
    std::string write(const std::string& name, const std::string& data) const {
        const std::string path = (path_ / name).string();
        kvotest::writeFile(path, kvotest::toBytes(data));
        return path;
    }

private:
    std::filesystem::path path_;
};

// The stream is declared first, so it is destroyed last, after the info and the buffer that reach
// it.
KVGraphicType checkPdf(const std::string& data) {
    std::istringstream stream(data);
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(&stream, false);
    KVGraphicCheckBuff buffer(info.get());
    return KVGraphicPDF::checkFormat(buffer);
}

// The type id is checked before the downcast. The check is an EXPECT, so it records a failure
// without stopping: a null image comes back as a null pointer, and callers assert the result
// before they use it.
KVPtr<KVGraphicPDF> asPdf(const KVGraphicLoader::ImagePtr& image) {
    EXPECT_TRUE(image && image->isA(KVGraphicPDF::kTypeID));
    return KVPtr<KVGraphicPDF>(static_cast<KVGraphicPDF*>(image.get()));
}

// gtest builds the fixture anew for each test, so a page tool cached by one test cannot change the
// ids or lookups another one sees.
class PdfLoad : public testing::Test {
protected:
    std::string writeTemp(const std::string& name, const std::string& data) const { return folder.write(name, data); }

    // Declared before the loader and so destroyed after it: the loader and what it caches are gone
    // before the files are removed.
    TempFolder folder;
    KVPtr<KVGraphicLoader> loader{new KVGraphicLoader()};
};

}  // namespace

TEST(KVGraphicPDFFormat, HeaderMustStartBelowOffset1024) {
    const std::string header = "%PDF-1.4\n";
    // With 1023 spaces the header starts at offset 1023, the last one accepted; one more space
    // puts it at 1024 and it is refused. The start alone counts, as the 9 header bytes may run on
    // to offset 1031.
    struct {
        std::string data;
        KVGraphicType expected;
    } cases[] = {
        {header, KVGRAPHIC_PDF},
        {std::string(1023, ' ') + header, KVGRAPHIC_PDF},  // runs past offset 1024
        {std::string(1024, ' ') + header, KVGRAPHIC_NONE},
        {"%PDF-2.0\n", KVGRAPHIC_NONE},
        {"%PDF-1", KVGRAPHIC_NONE},
        {"", KVGRAPHIC_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPdf(c.data), c.expected) << c.data.size() << " bytes";
}

TEST(KVGraphicPDF, TypeIdentity) {
    KVPtr<KVGraphicPDF> pdf(new KVGraphicPDF());
    EXPECT_EQ(pdf->getTypeID(), 0x244E6893u);
    for (uint32_t id : {0x244E6893u, 0x88DF2735u, 0x17E96CCBu, 0x90AF0240u, 0xA4EBD8C4u})
        EXPECT_TRUE(pdf->isA(id)) << std::hex << id;
    EXPECT_EQ(pdf->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicPDF"));
    EXPECT_EQ(pdf->getGraphicType(), KVGRAPHIC_PDF);
    EXPECT_EQ(pdf->getMimeType(), UNICODE_STRING_SIMPLE("application/pdf"));
    EXPECT_STREQ(KVGraphicPDF::tellExt(), ".pdf");
    // A new object has no page, no count and no tool until a loader fills it.
    EXPECT_EQ(pdf->getPageNumber(), 0);
    EXPECT_EQ(pdf->getPageCount(), 0);
    EXPECT_EQ(pdf->getToolPageID(), 0);

    std::istringstream stream(threePages());
    KVPtr<PdfToolPage> tool(new PdfToolPage(stream));
    EXPECT_TRUE(tool->isA(0xD056C768u) && tool->isA(0x90AF0240u) && tool->isA(0xA4EBD8C4u));
    // The tool shares two ids with the graphic, 0x90AF0240 and 0xA4EBD8C4, but does not answer to
    // 0x17E96CCB, which the graphic does.
    EXPECT_FALSE(tool->isA(0x17E96CCBu));
    EXPECT_EQ(tool->getTypeName(), UNICODE_STRING_SIMPLE("PdfToolPage"));
}

TEST(KVGraphicPDF, SetPageNumberStoresAnyValue) {
    KVPtr<KVGraphicPDF> pdf(new KVGraphicPDF());
    for (int page : {0, -7, 99}) {
        // The setter neither clamps nor checks, even with a page count of 0. The clamping seen
        // after a load is not its work.
        pdf->setPageNumber(page);
        EXPECT_EQ(pdf->getPageNumber(), page);
    }
}

TEST(PdfToolPage, IdsCountUpPerHolder) {
    std::istringstream stream(threePages());
    KVPtr<PdfToolPage> first(new PdfToolPage(stream));
    KVPtr<PdfToolPage> second(new PdfToolPage(stream));
    // Ids start above 0, which leaves 0 free to mean that an image has no tool.
    EXPECT_GT(first->getToolPageID(), 0);
    EXPECT_EQ(second->getToolPageID(), first->getToolPageID() + 1);
}

TEST(PdfToolPage, PathOpensItsOwnStream) {
    const TempFolder folder;
    const std::string path = folder.write("own.pdf", threePages());
    // The file on disk is "own.pdf", so the fragment must be cut off before the path is opened. It
    // does not narrow the tool to one page: the count below is that of the whole document.
    KVPtr<PdfToolPage> tool(new PdfToolPage((path + "#page=2").c_str()));
    ASSERT_EQ(tool->getToolPage()->init(), 0);
    EXPECT_EQ(tool->getToolPage()->getPageCount(), 3);
}

TEST(PdfToolPage, PathWithoutStreamThrows) {
    // The code tells the two failures apart: 0x4E04 for a file that is not there, 0x4E03 for a
    // scheme nobody resolves. The second row relies on no resolver being set, which is why a test
    // that sets one must clear it again.
    struct {
        std::string path;
        uint16_t code;
    } cases[] = {
        {testing::TempDir() + "missing-document.pdf#page=2", 0x4E04},
        {"unknown-scheme://host/document.pdf", 0x4E03},  // no resolver answers it
    };
    for (const auto& c : cases) {
        try {
            PdfToolPage tool(c.path.c_str());
            ADD_FAILURE() << c.path << " gave a tool";
        } catch (const KVError& e) {
            EXPECT_EQ(e.getCode(), c.code) << c.path;
            EXPECT_NE(e.getMessage().indexOf(u("document.pdf")), -1) << e.what();
        }
    }
}

TEST_F(PdfLoad, PageFromTheFragmentClampedToTheDocument) {
    const std::string path = writeTemp("pages.pdf", threePages());
    // Without a fragment the first page is taken. Numbers above the count of 3 end at 3, and 0 or
    // negative ones at 1. Page 3 shows its sides swapped by the rotation.
    struct {
        const char* suffix;
        int page;
        float width;
        float height;
    } cases[] = {
        {"", 1, 100, 200},        {"#page=2", 2, 300, 400}, {"#page=3", 3, 600, 500},
        {"#page=5", 3, 600, 500}, {"#page=0", 1, 100, 200}, {"#page=-2", 1, 100, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        KVPtr<KVGraphicPDF> pdf = asPdf(loader->loadFromFile(u(path + c.suffix), nullptr));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->getGraphicType(), KVGRAPHIC_PDF);
        EXPECT_EQ(pdf->getPageCount(), 3);
        EXPECT_EQ(pdf->getPageNumber(), c.page);
        EXPECT_FLOAT_EQ(pdf->getLengthX(KvoCommon::KV_UNIT_PT), c.width);
        EXPECT_FLOAT_EQ(pdf->getLengthY(KvoCommon::KV_UNIT_PT), c.height);
    }
}

TEST_F(PdfLoad, PagesOfOneFileShareOnePageTool) {
    const std::string path = writeTemp("shared.pdf", threePages());
    KVPtr<KVGraphicPDF> first = asPdf(loader->loadFromFile(u(path + "#page=1"), nullptr));
    KVPtr<KVGraphicPDF> second = asPdf(loader->loadFromFile(u(path + "#page=2"), nullptr));
    ASSERT_TRUE(first && second);
    // Each load gives an image of its own with its own page number; what they share is the tool
    // behind them.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->getToolPageID(), 0);
    EXPECT_EQ(second->getToolPageID(), first->getToolPageID());
    // The lookup uses the path without "#page=", the key under which both loads met.
    auto* cached = loader->getPdfToolPage(u(path));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(static_cast<PdfToolPage*>(cached)->getToolPageID(), first->getToolPageID());
}

TEST_F(PdfLoad, CachedToolOutlivesTheMemoryStreamItWasBuiltOver) {
    // A resolver's data is held in a memory stream, which the loader drops with the image; the
    // page tool it cached has read all it needs and serves the next page.
    const std::string pdf = threePages();
    // The resolver is static state of KVUri and outlives this test unless cleared. It holds `pdf`
    // by reference, so it must not be called after the test returns. Each call hands out a new
    // stream.
    KvoCommon::KVUri::setResolver([&pdf](const KvoCommon::KVUri&, UnicodeString&) -> std::istream* {
        return new std::istringstream(pdf);
    });
    int32_t toolId = 0;
    {
        KVPtr<KVGraphicPDF> first = asPdf(loader->loadFromFile(u("remote://host/doc.pdf#page=1"), nullptr));
        ASSERT_TRUE(first);
        toolId = first->getToolPageID();
    }
    // The inner block has already let go of `first`, so the image and its stream can really
    // disappear here before page 2 is asked for.
    loader->abandonImage();
    KVPtr<KVGraphicPDF> second = asPdf(loader->loadFromFile(u("remote://host/doc.pdf#page=2"), nullptr));
    // Cleared before the assertion on `second`, because a failed ASSERT returns at once and would
    // leave a resolver pointing at a dead string.
    KvoCommon::KVUri::setResolver({});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getToolPageID(), toolId);
    EXPECT_FLOAT_EQ(second->getLengthX(KvoCommon::KV_UNIT_PT), 300);
}

TEST_F(PdfLoad, NamelessSourcesBuildTheirOwnTool) {
    const std::string pdf = std::string(1023, ' ') + threePages();  // the header at the last offset
    const auto* bytes = reinterpret_cast<const unsigned char*>(pdf.data());
    // An empty name gives nothing to cache the tool under, so the same bytes loaded twice end up
    // with two different tool ids.
    KVPtr<KVGraphicPDF> first = asPdf(loader->loadFromMemory(bytes, unsigned(pdf.size()), UnicodeString(), nullptr));
    KVPtr<KVGraphicPDF> second = asPdf(loader->loadFromMemory(bytes, unsigned(pdf.size()), UnicodeString(), nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getPageNumber(), 1);
    EXPECT_EQ(first->getPageCount(), 3);
    EXPECT_NE(first->getToolPageID(), second->getToolPageID());
}

TEST_F(PdfLoad, Base64PageComesFromTheFragment) {
    std::istringstream pdf(threePages());
    const UnicodeString dataUri = KvoCommon::KVUtil::encodeBase64(pdf, -1, u("application/pdf"), UnicodeString());
    // Everything up to and including the comma is the data URI's prefix; the loader is given only
    // what follows.
    const UnicodeString text(dataUri, dataUri.indexOf(u',') + 1);  // the bare base64 text
    // The last argument, 3, is the page. It shows up in the image as the fragment "#page=3", as if
    // it had been part of a name.
    KVPtr<KVGraphicPDF> image = asPdf(loader->loadFromBase64(reinterpret_cast<const unsigned short*>(text.getBuffer()),
                                                             text.length(), UnicodeString(), nullptr,
                                                             UnicodeString(), 3));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getFragment(), UNICODE_STRING_SIMPLE("#page=3"));
    EXPECT_EQ(image->getPageNumber(), 3);
    EXPECT_FLOAT_EQ(image->getLengthX(KvoCommon::KV_UNIT_PT), 600);
}

TEST_F(PdfLoad, DocumentWithoutPages) {
    const std::string path = writeTemp("empty.pdf", pdfWithPages({}));
    for (const char* suffix : {"", "#page=4"}) {
        KVPtr<KVGraphicPDF> pdf = asPdf(loader->loadFromFile(u(path + suffix), nullptr));
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->getPageCount(), 0);
        // With a fragment the page is clamped to the count, so 4 becomes 0. Without one, the
        // default of 1 stays although there is no such page.
        EXPECT_EQ(pdf->getPageNumber(), *suffix ? 0 : 1) << suffix;
        EXPECT_EQ(pdf->getLengthX(KvoCommon::KV_UNIT_PT), 0);
    }
}

TEST_F(PdfLoad, UnreadableDocumentIsUnknownFormatAndNotCached) {
    std::string damaged = threePages();
    // Cutting at the first "xref" leaves the header whole but removes the cross-reference table
    // and what follows it, so the data still looks like a PDF and fails only when the document is
    // read.
    damaged.resize(damaged.find("xref"));
    const std::string path = writeTemp("damaged.pdf", damaged);
    try {
        loader->loadFromFile(u(path), nullptr);
        ADD_FAILURE() << "loaded";
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4E06);
    }
    // A tool that failed to read must not stay in the cache, or later loads of this name would be
    // given it.
    EXPECT_EQ(loader->getPdfToolPage(u(path)), nullptr);
}

TEST_F(PdfLoad, DocumentOfARealProducer) {
    // Two sheets printed as A4 portrait and A5 landscape.
    const std::string path = kvotest::dataPath("pdf/two-sizes.pdf") + "#page=2";
    KVPtr<KVGraphicPDF> pdf = asPdf(loader->loadFromFile(u(path), nullptr));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->getPageCount(), 2);
    // The tolerance of 0.05 mm is about 0.14 pt, which leaves room for page sizes rounded when
    // they were written in points.
    EXPECT_NEAR(pdf->getLengthX(KvoCommon::KV_UNIT_MM), 210, 0.05);
    EXPECT_NEAR(pdf->getLengthY(KvoCommon::KV_UNIT_MM), 148, 0.05);
}

TEST_F(PdfLoad, MakePDFImageNamesThePageWithoutReading) {
    // No file of this name is created, so the call can only succeed if it never opens it.
    const UnicodeString name = u(testing::TempDir() + "never-read.pdf");
    KVPtr<KVGraphicPDF> pdf = asPdf(loader->makePDFImage(name, 7, KVLength(612), KVLength(792)));
    ASSERT_TRUE(pdf);
    // Page 7 is kept as given; with no document read there is no count to clamp it to.
    EXPECT_EQ(pdf->getPageNumber(), 7);
    EXPECT_EQ(pdf->getPageCount(), 0);
    EXPECT_EQ(pdf->getToolPageID(), 0);
    EXPECT_TRUE(pdf->getMimeType().isEmpty());
    EXPECT_EQ(pdf->getOrgUnitX(), KvoCommon::KV_UNIT_PT);
    EXPECT_EQ(pdf->getOrgUnitY(), KvoCommon::KV_UNIT_PT);
    EXPECT_FLOAT_EQ(pdf->getLengthX(KvoCommon::KV_UNIT_PT), 612);
    EXPECT_FLOAT_EQ(pdf->getLengthY(KvoCommon::KV_UNIT_PT), 792);
    EXPECT_EQ(pdf->getOrgFileName(), name + u("#page=7"));
    EXPECT_EQ(pdf->getFragment(), UNICODE_STRING_SIMPLE("#page=7"));
    EXPECT_EQ(pdf->getParam(), nullptr);
    EXPECT_EQ(loader->getPdfToolPage(name), nullptr);
}
