/*
 * Drives PdfExplorer through open, query and close, and checks what it reports after a good open,
 * a failed one, a second one and a close. Documents are fixture files, opened by path or through a
 * string stream, or are built in memory. Calls that may throw go through openError, which turns a
 * KVError into text to compare. Private state such as faces, the version flag and the shared
 * library is read through PdfExplorerProbe.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KvoGraphic/pdf/PdfExplorer.h"
#include "PdfExplorerProbe.h"
#include "common/KVError.h"
#include "support/ByteBuilder.h"
#include "support/PdfBuilder.h"
#include "support/PdfFonts.h"

using KvoCommon::KVError;
using KvoCommon::KVPtr;
using KvoGraphic::PdfExplorer;
using KvoGraphic::PdfExplorerProbe;

namespace {

std::string fixturePath(const char* name) { return kvotest::dataPath(std::string("pdf/") + name); }

std::string fixture(const char* name) { return kvotest::toString(kvotest::readFile(fixturePath(name))); }

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

// The message of the KVError that `open` throws, or "" when it throws none.
template <class Open>
std::string openError(Open open) {
    // Each KVError caught here is also checked for code 0x4803 and for -1 in both integers, so
    // callers compare only the message. Exceptions of another type pass through and fail the test.
    try {
        open();
    } catch (const KVError& e) {
        EXPECT_EQ(e.getCode(), 0x4803);
        EXPECT_EQ(e.getInt1(), -1);
        EXPECT_EQ(e.getInt2(), -1);
        return utf8(e.getMessage());
    }
    return "";
}

std::string pdfOfVersion(const char* version) { return kvotest::PdfFontDocument().build("", version); }

}  // namespace

TEST(PdfExplorer, TypeIdentity) {
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    EXPECT_EQ(explorer->getTypeID(), 0x59C73F4Bu);
    EXPECT_EQ(PdfExplorer::getStaticTypeID(), 0x59C73F4Bu);
    // The explorer must answer to its own ID and to two more; the next line shows that isA does
    // not accept just any number.
    EXPECT_TRUE(explorer->isA(0x59C73F4Bu) && explorer->isA(0x90AF0240u) && explorer->isA(0xA4EBD8C4u));
    EXPECT_FALSE(explorer->isA(0x8E857934u));
    EXPECT_EQ(utf8(explorer->getTypeName()), "PdfExplorer");
    EXPECT_STREQ(explorer->getLang(), "");
}

TEST(PdfExplorer, OpensARealProducersDocumentByUri) {
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    const std::string path = fixturePath("fonts.pdf");
    // The "#page=1" fragment must be split off before the file is opened: getFileName() below
    // gives the bare path.
    explorer->open(icu::UnicodeString::fromUTF8(path + "#page=1"));
    EXPECT_NE(explorer->getPdfExplorer(), nullptr);
    EXPECT_EQ(utf8(explorer->getFileName()), path);
    EXPECT_EQ(explorer->getPageCount(), 1);
    EXPECT_STREQ(explorer->getLang(), "English");
    EXPECT_EQ(utf8(explorer->getVersion()), "1.6");
    EXPECT_EQ(utf8(explorer->getTitle()), "Font samples");
    EXPECT_EQ(utf8(explorer->getSubject()), "Embedded fonts");
    EXPECT_EQ(utf8(explorer->getKeywords()), "fonts");
    EXPECT_EQ(utf8(explorer->getCreator()), "Calc");
    // rfind(text, 0) can match only at index 0, so this tests for a prefix. The rest of the
    // producer string and of the date is left open.
    EXPECT_EQ(utf8(explorer->getProducer()).rfind("LibreOffice", 0), 0u);
    EXPECT_EQ(utf8(explorer->getCreationDate()).rfind("D:20", 0), 0u);
    EXPECT_EQ(explorer->getFontTable()->count, 2);

    explorer->close();
    EXPECT_EQ(explorer->getPdfExplorer(), nullptr);
    EXPECT_EQ(explorer->getContent().pageCount, 1);
    EXPECT_EQ(explorer->getPageCount(), 1);  // the information stays
    EXPECT_EQ(utf8(explorer->getTitle()), "Font samples");
    EXPECT_EQ(explorer->getFontInfo(0), nullptr);  // the fonts went with the document
}

TEST(PdfExplorer, PasswordsAndErrors) {
    const std::string locked = fixture("fonts-locked.pdf");
    struct Case {
        const char* name;
        std::string bytes;
        const char* password;
        const char* message;
    };
    // A null password and an empty one give the same error, 3001, while a wrong one gives 3002. A
    // document whose user password is empty opens without any.
    const Case cases[] = {
        {"RightPassword", locked, "secret", ""},
        {"OwnerPassword", locked, "master", ""},
        {"NoPassword", locked, nullptr, "Cannot read PDF file.\nerror = 3001"},
        {"EmptyPassword", locked, "", "Cannot read PDF file.\nerror = 3001"},
        {"WrongPassword", locked, "guess", "Cannot read PDF file.\nerror = 3002"},
        {"EmptyUserPassword", fixture("fonts-owner-only.pdf"), nullptr, ""},
        {"NotAPdf", "plain text", nullptr, "Cannot read PDF file.\nerror = 1002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPtr<PdfExplorer> explorer(new PdfExplorer());
        std::istringstream stream(c.bytes);
        EXPECT_EQ(openError([&] { explorer->open(stream, c.password); }), c.message);
        // An empty expected message marks a case that must open, so the document handle must be
        // present exactly in those cases.
        EXPECT_EQ(explorer->getPdfExplorer() != nullptr, c.message[0] == '\0');  // closed on failure
        if (c.message[0] == '\0') {
            EXPECT_EQ(utf8(explorer->getTitle()), "Font samples");
        }
    }
}

TEST(PdfExplorer, MissingUriAndCheckError) {
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    EXPECT_EQ(openError([&] { explorer->open(UNICODE_STRING_SIMPLE("/nonexistent/x.pdf")); }),
              "Cannot read PDF file.\nerror = 1005");
    EXPECT_TRUE(explorer->getFileName().isEmpty());
    // Zero and the range 3100 to 3199 pass without a throw, and both ends of the range are tried
    // here.
    for (int code : {0, 3100, 3150, 3199})
        EXPECT_NO_THROW(PdfExplorer::checkError(code)) << code;
    // 3099 and 3200 lie just outside the passing range, and -3101 shows that the sign counts.
    for (int code : {1, 3001, 3099, 3200, -3101})
        EXPECT_NE(openError([&] { PdfExplorer::checkError(code); }), "") << code;
}

TEST(PdfExplorer, ExclusionTextsGoOnlyWhenAllThreeAreGiven) {
    const std::string pdf = pdfOfVersion("1.4");
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* third;
        bool passed;
    };
    // An empty text counts as not given, just like a null one: the third case has three pointers
    // but must pass nothing on.
    const Case cases[] = {
        {u"a", u"b", u"c", true},
        {u"a", u"b", nullptr, false},
        {u"a", u"", u"c", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        KVPtr<PdfExplorer> explorer(new PdfExplorer());
        std::istringstream stream(pdf);
        explorer->open(stream, nullptr, c.first, c.second, c.third);
        // Looking at entry 0 is enough to tell the cases apart: it must be null even when the
        // first text was given but another was missing.
        EXPECT_EQ(Pdf_GetFormXObjectExclusion(explorer->getPdfExplorer(), 0) != nullptr, c.passed);
    }
}

TEST(PdfExplorer, VersionFlag) {
    struct Case {
        const char* version;
        int32_t flag;
    };
    // Each version from 1.3 to 1.6 has its own bit, 1, 2, 4 and 8; 2.0 shares the 8 of 1.6.
    for (const Case c : {Case{"1.3", 1}, Case{"1.4", 2}, Case{"1.5", 4}, Case{"1.6", 8}, Case{"2.0", 8}}) {
        KVPtr<PdfExplorer> explorer(new PdfExplorer());
        std::istringstream stream(pdfOfVersion(c.version));
        explorer->open(stream);
        EXPECT_EQ(utf8(explorer->getVersion()), c.version);
        EXPECT_EQ(PdfExplorerProbe::versionFlag(*explorer), c.flag) << c.version;
    }
}

TEST(PdfExplorer, FontInfoBoundsAndCloseWithoutDocument) {
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    explorer->close();  // never opened: nothing to release
    EXPECT_EQ(explorer->getFontInfo(0), nullptr);
    std::istringstream stream(fixture("fonts.pdf"));
    explorer->open(stream);
    // The fixture has two fonts, so 0 and 1 are valid; -1 and 2 are the nearest indexes outside
    // and must give null.
    EXPECT_EQ(explorer->getFontInfo(-1), nullptr);
    EXPECT_NE(explorer->getFontInfo(1), nullptr);
    EXPECT_EQ(explorer->getFontInfo(2), nullptr);
}

TEST(PdfExplorer, ReopeningReplacesTheDocumentAndItsTables) {
    kvotest::PdfBuilder builder;
    const int pages = builder.add("<< /Type /Pages /Kids [] /Count 0 >>");
    // The catalog carries a base URI only so that the next open, of a document without one, can
    // show that the old value is cleared.
    std::istringstream withBase(builder.build(builder.add("<< /Type /Catalog /Pages " + std::to_string(pages) +
                                                          " 0 R /URI << /Base (http://example.org/) >> >>")));
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    explorer->open(withBase);
    EXPECT_EQ(utf8(explorer->getBaseUri()), "http://example.org/");

    explorer->open(icu::UnicodeString::fromUTF8(fixturePath("fonts.pdf")));
    EXPECT_TRUE(explorer->getBaseUri().isEmpty());
    // Loads a face of the first document before the reopening, so that anything kept for font 0
    // would show up as stale data below.
    ASSERT_NE(PdfExplorerProbe::face(*explorer, 0), nullptr);
    explorer->open(icu::UnicodeString::fromUTF8(fixturePath("two-sizes.pdf")));  // the first stream is deleted
    EXPECT_EQ(explorer->getPageCount(), 2);
    EXPECT_EQ(utf8(explorer->getFileName()), fixturePath("two-sizes.pdf"));
    ASSERT_EQ(explorer->getFontTable()->count, 1);
    EXPECT_EQ(explorer->getFontInfo(0)->programLength, 21084);  // this document's own subset
    EXPECT_EQ(explorer->getBBox(0).right, 1384);
}

TEST(PdfExplorer, TwoExplorersShareOneFreeTypeLibrary) {
    KVPtr<PdfExplorer> first(new PdfExplorer());
    KVPtr<PdfExplorer> second(new PdfExplorer());
    // Ask for the library only while an explorer exists: it is null again once both are gone, as
    // the end of this test checks. An explorer still alive elsewhere in the process would break
    // that last check.
    const FT_Library library = PdfExplorerProbe::library();
    ASSERT_NE(library, nullptr);
    std::istringstream a(fixture("fonts.pdf")), b(fixture("fonts.pdf"));
    first->open(a);
    second->open(b);
    const FT_Face face = PdfExplorerProbe::face(*second, 0);
    ASSERT_NE(face, nullptr);
    // The face belongs to the second explorer, yet its glyph slot must name the same library that
    // was read before either document was opened.
    EXPECT_EQ(face->glyph->library, library);
    // Releasing one of two users must not shut the library down, or the second explorer's face
    // would go with it.
    first.reset();
    EXPECT_EQ(PdfExplorerProbe::library(), library);
    EXPECT_NE(second->getGlyph(0, 1), nullptr);  // still usable
    second.reset();
    EXPECT_EQ(PdfExplorerProbe::library(), nullptr);
}

TEST(PdfExplorer, AFailedReopenLeavesAnEmptyExplorer) {
    KVPtr<PdfExplorer> explorer(new PdfExplorer());
    // A good document comes first, so that the zeros and empty texts checked below can only come
    // from the failed open having cleared them.
    explorer->open(icu::UnicodeString::fromUTF8(fixturePath("two-sizes.pdf")));
    ASSERT_EQ(explorer->getPageCount(), 2);
    ASSERT_FALSE(explorer->getProducer().isEmpty());
    std::istringstream damaged("%PDF-1.4\nnothing else");
    EXPECT_NE(openError([&] { explorer->open(damaged); }), "");
    EXPECT_EQ(explorer->getPdfExplorer(), nullptr);
    EXPECT_EQ(explorer->getPageCount(), 0);
    EXPECT_EQ(explorer->getContent().pageCount, 0);
    EXPECT_TRUE(explorer->getProducer().isEmpty());
    EXPECT_TRUE(explorer->getVersion().isEmpty());
    EXPECT_TRUE(explorer->getFileName().isEmpty());
    // The font table is still there to be read after the failure, with a count of 0.
    EXPECT_EQ(explorer->getFontTable()->count, 0);
}
