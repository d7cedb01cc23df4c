/*
 * Drives the Pdf_* functions through a document handle and checks their result codes and the
 * records they fill in. The input is either a stored fixture or a PDF assembled in memory, so a
 * test can plant an exact defect and know the answer beforehand. Document opens the bytes, tries a
 * password if one is given and closes the handle at the end of its scope; pointers taken from a
 * font table are read within that scope. The helpers in the second unnamed namespace build page
 * trees that are very deep or repeat one page, for the page count and font table tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <unicode/unistr.h>
#include <vector>

#include "pdf/PdfExplorerLib.h"
#include "support/ByteBuilder.h"
#include "support/PdfBuilder.h"
#include "support/PdfFonts.h"

using kvotest::PdfFontDocument;

namespace {

// An open document over its own copy of the bytes; closed when the test ends.
class Document {
public:
    // The stream is a member because the handle is opened over it and has to be closed while it
    // still exists. A password is tried only when opening gave a handle; otherwise passwordResult
    // keeps -1, which the tests read as "not tried".
    explicit Document(const std::string& bytes, const char* password = nullptr) : stream_(bytes) {
        params_.flags = 0xF0000000u;
        params_.encodingName = "UTF-16";
        params_.languageName = "English";
        openResult = Pdf_FileOpen(stream_, &handle, &params_);
        if (handle && password)
            passwordResult = Pdf_GetPassWord(handle, PDF_PASSWORD_ANY, password);
    }
    // Runs before the members are destroyed, so stream_ is still alive during the close. The
    // stream member also makes the class non-copyable, so two objects can't close one handle.
    ~Document() {
        if (handle)
            Pdf_FileClose(handle);
    }

    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. If the call
    // fails without writing, the caller gets -1.
    int32_t beginStatus() {
        int32_t status = -1;
        EXPECT_EQ(Pdf_FileBegin(handle, &status), PDF_OK);
        return status;
    }

    void* handle = nullptr;
    int openResult = -1;
    int passwordResult = -1;

private:
    std::istringstream stream_;
    PdfOpenParams params_{};
};

std::string fixture(const char* name) { return kvotest::toString(kvotest::readFile(kvotest::dataPath(std::string("pdf/") + name))); }

// The field must be NUL-terminated, since the UnicodeString constructor reads up to the
// terminator. Surrogate pairs are joined into one code point on the way to UTF-8.
std::string text(const char16_t* field) {
    std::string out;
    return icu::UnicodeString(field).toUTF8String(out);
}

}  // namespace

TEST(PdfExplorerLib, OpensPlainAndEncryptedDocuments) {
    // One way of opening a file. A passwordResult of -1 stands for no password given, and readable
    // tells whether page count and information fields are expected to be available.
    struct Case {
        const char* file;
        const char* password;
        int32_t status;
        int passwordResult;
        bool readable;
    };
    // The locked file appears four times: without a password, with a wrong one, and with two
    // different ones that both unlock it. The owner-only file reports itself unlocked without
    // being given a password.
    const Case cases[] = {
        {"fonts.pdf", nullptr, PDF_BEGIN_PLAIN, -1, true},
        {"fonts-owner-only.pdf", nullptr, PDF_BEGIN_UNLOCKED, -1, true},
        {"fonts-locked.pdf", nullptr, PDF_BEGIN_NEEDS_PASSWORD, -1, false},
        {"fonts-locked.pdf", "wrong", PDF_BEGIN_NEEDS_PASSWORD, PDF_ERR_PASSWORD, false},
        {"fonts-locked.pdf", "secret", PDF_BEGIN_UNLOCKED, PDF_OK, true},
        {"fonts-locked.pdf", "master", PDF_BEGIN_UNLOCKED, PDF_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.password ? c.password : "-"));
        Document doc(fixture(c.file), c.password);
        // A locked document still opens with PDF_OK; the lock shows up only in the begin status
        // and in later calls such as Pdf_GetPageCount.
        ASSERT_EQ(doc.openResult, PDF_OK);
        EXPECT_EQ(doc.passwordResult, c.passwordResult);
        EXPECT_EQ(doc.beginStatus(), c.status);
        int32_t pages = -1;
        EXPECT_EQ(Pdf_GetPageCount(doc.handle, &pages), c.readable ? PDF_OK : PDF_ERR_LOCKED);
        if (c.readable) {
            EXPECT_EQ(pages, 1);
            InfoDicTD info;
            ASSERT_EQ(Pdf_GetInfoDic(doc.handle, &info), PDF_OK);
            EXPECT_EQ(text(info.title), "Font samples");  // decrypted with the document
        }
    }
}

TEST(PdfExplorerLib, UnreadableAndRepairedDocuments) {
    // Starts as a non-null value so that the null check below proves the failed open wrote to the
    // handle.
    void* handle = reinterpret_cast<void*>(1);
    PdfOpenParams params{};
    std::istringstream garbage("this is no PDF document at all");
    EXPECT_EQ(Pdf_FileOpen(garbage, &handle, &params), PDF_ERR_UNREADABLE);
    EXPECT_EQ(handle, nullptr);
    // The stream is still garbage here, so the result also shows that missing parameters are
    // reported ahead of unreadable content.
    EXPECT_EQ(Pdf_FileOpen(garbage, &handle, nullptr), PDF_ERR_ARGUMENT);

    // A cross-reference table pointing at the wrong offsets is rebuilt by scanning the objects.
    std::string damaged = kvotest::pdfWithPages({"/MediaBox [0 0 200 100]"});
    // The 10 skips "startxref" and its newline, so the three characters replaced are the first
    // digits of the table's offset.
    damaged.replace(damaged.find("startxref\n") + 10, 3, "999");
    Document doc(damaged);
    // A repaired file has a result code of its own, neither PDF_OK nor an error, and its handle
    // works as usual.
    EXPECT_EQ(doc.openResult, PDF_WARN_REPAIRED);
    int32_t pages = -1;
    EXPECT_EQ(Pdf_GetPageCount(doc.handle, &pages), PDF_OK);
    EXPECT_EQ(pages, 1);
}

TEST(PdfExplorerLib, InformationDictionaryFields) {
    PdfFontDocument pdf;
    const std::string longTitle(300, 'T');
    // The author is a hex string: the byte order mark FEFF, then 00C4, then the pair D83D DE00,
    // which is the single code point U+1F600. The producer is a number on purpose, and /ModDate is
    // left out.
    const std::string info = "/Title (" + longTitle +
                             ") /Author <FEFF00C4D83DDE00> /CreationDate (D:20240102030405+01'00') /Producer 12";
    Document doc(pdf.build(info, "1.6"));
    ASSERT_EQ(doc.openResult, PDF_OK);
    InfoDicTD fields;
    // Filling the record with 0x55 makes stale memory visible: a field that should be empty passes
    // only if the call cleared it.
    std::memset(&fields, 0x55, sizeof fields);
    ASSERT_EQ(Pdf_GetInfoDic(doc.handle, &fields), PDF_OK);
    EXPECT_STREQ(fields.version, "1.6");
    EXPECT_EQ(text(fields.title), std::string(255, 'T'));  // cut to the field, NUL-terminated
    EXPECT_EQ(text(fields.author), "\xC3\x84\xF0\x9F\x98\x80");  // UTF-16 with a surrogate pair
    EXPECT_STREQ(fields.creationDate, "D:20240102030405+01'00'");
    EXPECT_EQ(fields.producer[0], u'\0');  // not a string
    EXPECT_EQ(fields.modDate[0], '\0');
}

TEST(PdfExplorerLib, BaseUriExclusionsAndPageContent) {
    kvotest::PdfBuilder builder;
    // A page tree without kids is valid, so the count below is 0 with PDF_OK and not an error.
    const int pages = builder.add("<< /Type /Pages /Kids [] /Count 0 >>");
    const int catalog = builder.add("<< /Type /Catalog /Pages " + std::to_string(pages) +
                                    " 0 R /URI << /Base (http://example.org/docs/) >> >>");
    Document doc(builder.build(catalog));
    ASSERT_EQ(doc.openResult, PDF_OK);
    int32_t length = -1;
    // The result is compared using the returned length, so the test doesn't depend on a terminator
    // after the text.
    const char* base = Pdf_GetBaseURI(doc.handle, &length);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(std::string(base, size_t(length)), "http://example.org/docs/");

    // Nothing has been set yet, so the lookup gives null. Setting needs all three strings: one
    // null among them gives PDF_ERR_ARGUMENT. The index counts from 0, so 2 is the third string.
    EXPECT_EQ(Pdf_GetFormXObjectExclusion(doc.handle, 0), nullptr);
    EXPECT_EQ(Pdf_SetFormXObjectExclusion(doc.handle, u"a", nullptr, u"c"), PDF_ERR_ARGUMENT);
    EXPECT_EQ(Pdf_SetFormXObjectExclusion(doc.handle, u"a", u"b", u"c"), PDF_OK);
    EXPECT_EQ(std::u16string(Pdf_GetFormXObjectExclusion(doc.handle, 2)), u"c");

    int32_t count = -1;
    EXPECT_EQ(Pdf_GetPageCount(doc.handle, &count), PDF_OK);
    EXPECT_EQ(count, 0);
    PageTD content;
    std::memset(&content, 0x55, sizeof content);
    EXPECT_EQ(Pdf_FileEnd(doc.handle, &content), PDF_OK);
    EXPECT_EQ(content.pageCount, 0);
    // An element far into the reserved area must be zero although the record was filled with 0x55,
    // so the call has to write beyond the named fields.
    EXPECT_EQ(content.reserved[1247], 0);
}

TEST(PdfExplorerLib, FontTableOfARealProducersDocument) {
    Document doc(fixture("fonts.pdf"));
    FontInfoTbl table{};
    ASSERT_EQ(Pdf_MakeFontTblData(doc.handle, &table), PDF_OK);
    // Must stop the test on a wrong count, because the entries at index 0 and 1 are read next.
    ASSERT_EQ(table.count, 2);
    const FontInfoTD& trueType = table.fonts[0];
    // The six letters and the plus sign are the tag of a subset font; the record keeps them as
    // part of the name.
    EXPECT_STREQ(trueType.fontName, "BAAAAA+DejaVuSans");
    EXPECT_STREQ(trueType.subtype, "TrueType");
    EXPECT_EQ(trueType.programKind, PDF_PROGRAM_SIMPLE_TRUETYPE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(trueType.program), 4), "true");  // an sfnt tag
    const FontInfoTD& type1 = table.fonts[1];
    EXPECT_STREQ(type1.subtype, "Type1");
    EXPECT_EQ(type1.programKind, PDF_PROGRAM_TYPE1);
    EXPECT_GT(type1.programLength, 1000);
    EXPECT_EQ(type1.encodingName[0], '\0');

    // Later calls give the same records; a null handle empties the table.
    FontInfoTbl again{};
    Pdf_MakeFontTblData(doc.handle, &again);
    // Compares the pointers, not the contents: both tables refer to the same array.
    EXPECT_EQ(again.fonts, table.fonts);
    EXPECT_EQ(Pdf_MakeFontTblData(nullptr, &again), PDF_ERR_ARGUMENT);
    EXPECT_EQ(again.count, 0);
    EXPECT_EQ(again.fonts, nullptr);
}

TEST(PdfExplorerLib, FontRecordsOfEncodingsAndPrograms) {
    PdfFontDocument pdf;
    const std::string cff = kvotest::cffProgram(kvotest::kNimbusSansOtf);
    // Differences: a code given twice keeps the later name; codes above 255, empty and overlong
    // names are left out; entries come in code order.
    pdf.addFont("<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding << /BaseEncoding "
                "/WinAnsiEncoding /Differences [66 /B 65 /A 66 /C 300 /x 10 / /" +
                std::string(40, 'n') + " /ok] >> /FontDescriptor " +
                std::to_string(pdf.addDescriptor("NimbusSans-Regular", "/FontFile3", cff, "/Subtype /Type1C")) + " 0 R >>");
    // The map holds two big-endian bytes per CID: 00 03 sends CID 0 to glyph 3, and 00 07 sends
    // CID 1 to glyph 7. The explicit length 4 is needed because the first byte is NUL and would
    // end a plain C string.
    const int cidFont = pdf.builder().add(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Identity) /Supplement 0 >> /CIDToGIDMap " +
        std::to_string(pdf.addStream("", std::string("\0\3\0\7", 4))) + " 0 R /FontDescriptor " +
        std::to_string(pdf.addDescriptor("X", "/FontFile2", "not a font")) + " 0 R >>");
    pdf.addFont("<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [" +
                std::to_string(cidFont) + " 0 R] >>");
    pdf.addFont("<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /MacRomanEncoding /FontDescriptor " +
                std::to_string(pdf.addDescriptor("Arial", "", "")) + " 0 R >>");
    Document doc(pdf.build());
    FontInfoTbl table{};
    ASSERT_EQ(Pdf_MakeFontTblData(doc.handle, &table), PDF_OK);
    ASSERT_EQ(table.count, 3);

    const FontInfoTD& type1c = table.fonts[0];
    EXPECT_EQ(type1c.programKind, PDF_PROGRAM_CFF);
    EXPECT_EQ(type1c.programLength, int32_t(cff.size()));
    EXPECT_EQ(std::memcmp(type1c.program, cff.data(), cff.size()), 0);
    EXPECT_STREQ(type1c.encodingName, "WinAnsiEncoding");
    // Names left out still use up a code: after 10 the empty name takes 10 and the 40-letter name
    // takes 11, so "ok" lands on 12. Code 66 was first B and then C.
    EXPECT_STREQ(type1c.differences[0].name, "ok");
    EXPECT_EQ(type1c.differences[0].code, 12);
    EXPECT_STREQ(type1c.differences[1].name, "A");
    EXPECT_EQ(type1c.differences[1].code, 65);
    EXPECT_STREQ(type1c.differences[2].name, "C");
    EXPECT_EQ(type1c.differences[2].code, 66);
    // An empty name marks the end of the used entries.
    EXPECT_EQ(type1c.differences[3].name[0], '\0');

    const FontInfoTD& type0 = table.fonts[1];
    EXPECT_STREQ(type0.subtype, "Type0");
    EXPECT_STREQ(type0.encodingName, "Identity-H");
    // The embedded bytes are the ten characters "not a font", so the kind can't come from
    // inspecting the program. The Type0 record carries the program and the glyph map of its
    // descendant font.
    EXPECT_EQ(type0.programKind, PDF_PROGRAM_TRUETYPE);
    EXPECT_EQ(type0.programLength, 10);
    ASSERT_EQ(type0.cidToGidMapLength, 4);
    EXPECT_EQ(type0.cidToGidMap[3], 7);

    // A font without an embedded program still gets a record, so readers must check programKind
    // before using program.
    const FontInfoTD& notEmbedded = table.fonts[2];
    EXPECT_EQ(notEmbedded.programKind, PDF_PROGRAM_NONE);
    EXPECT_EQ(notEmbedded.program, nullptr);
    EXPECT_EQ(notEmbedded.programLength, 0);
}

namespace {

// A document whose page tree is `depth` levels of single-kid nodes above one page, the top node
// holding resources with one font that the page inherits.
std::string deepPageTree(int depth) {
    kvotest::PdfBuilder pdf;
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // Object numbers are reserved first because each node names a kid that is written after it.
    // The depth must be at least 1, since the first and last nodes are used below.
    std::vector<int> nodes;
    for (int i = 0; i < depth; ++i)
        nodes.push_back(pdf.reserve());
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(nodes.back()) + " 0 R >>");
    for (int i = 0; i < depth; ++i) {
        // With depth 3, node 0 points to node 1, node 1 to node 2, and node 2 to the page. The
        // nodes have no /Parent, so the top node's font reaches the page only if resources are
        // handed down during the walk.
        const int kid = i + 1 < depth ? nodes[size_t(i) + 1] : page;
        std::string body = "<< /Type /Pages /Count 1 /Kids [" + std::to_string(kid) + " 0 R]";
        if (i == 0)
            body += " /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >>";
        pdf.set(nodes[size_t(i)], body + " >>");
    }
    return pdf.build(pdf.add("<< /Type /Catalog /Pages " + std::to_string(nodes[0]) + " 0 R >>"));
}

// A document whose one /Pages node names the same page `times` times, with /Count `count`.
std::string repeatedPage(int times, const std::string& count) {
    // The count is passed as text so that a caller can give a number too large for an integer
    // type.
    kvotest::PdfBuilder pdf;
    const int pages = pdf.reserve();
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /Resources << /Font << /F1 << "
                             "/Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >> >>");
    std::string kids;
    for (int i = 0; i < times; ++i)
        kids += std::to_string(page) + " 0 R ";
    pdf.set(pages, "<< /Type /Pages /Count " + count + " /Kids [" + kids + "] >>");
    return pdf.build(pdf.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>"));
}

}  // namespace

TEST(PdfExplorerLib, PageTreesAreWalkedWithoutRecursionAndEachPageOnce) {
    // Kids naming the node itself, its parent and the same page twice.
    kvotest::PdfBuilder looping;
    // The references are written by hand and rely on these three objects being numbered 1, 2 and 3
    // in the order added. An object added before them would break the loop.
    looping.add("<< /Type /Pages /Kids [1 0 R 2 0 R 3 0 R 3 0 R] /Count 4 >>");
    looping.add("<< /Type /Pages /Kids [1 0 R 2 0 R] /Count 1 >>");
    looping.add("<< /Type /Page /Parent 1 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 >> >> >> >>");
    struct {
        const char* name;
        std::string bytes;
        int32_t pages;
        int32_t fonts;
    } cases[] = {
        {"30000 levels deep", deepPageTree(30000), 1, 1},
        {"one page named 100000 times", repeatedPage(100000, "100000"), 1, 1},
        {"a loop", looping.build(looping.add("<< /Type /Catalog /Pages 1 0 R >>")), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(c.bytes);
        ASSERT_EQ(doc.openResult, PDF_OK);
        int32_t count = -1;
        EXPECT_EQ(Pdf_GetPageCount(doc.handle, &count), PDF_OK);
        // The looping tree states /Count 4 yet yields 1 page, so the result comes from the
        // distinct pages found and not from the stated count.
        EXPECT_EQ(count, c.pages);
        FontInfoTbl table{};
        EXPECT_EQ(Pdf_MakeFontTblData(doc.handle, &table), PDF_OK);
        EXPECT_EQ(table.count, c.fonts);
    }
}

TEST(PdfExplorerLib, APageTreeThatCannotBeReadHasNoPageCount) {
    const auto catalogOnly = [](const char* catalog) {
        kvotest::PdfBuilder pdf;
        return pdf.build(pdf.add(catalog));
    };
    // The cases are a catalog without /Pages, one whose /Pages is a number, and a /Count that
    // doesn't fit a signed 64-bit integer. The last has a page that could be reached, but the bad
    // count alone makes the call fail.
    for (const std::string& bytes : {catalogOnly("<< /Type /Catalog >>"), catalogOnly("<< /Type /Catalog /Pages 7 >>"),
                                     repeatedPage(2, "100000000000000000000")}) {
        Document doc(bytes);
        ASSERT_EQ(doc.openResult, PDF_OK) << bytes;
        int32_t count = -1;
        EXPECT_EQ(Pdf_GetPageCount(doc.handle, &count), PDF_ERR_PAGE_TREE) << bytes;
        // On failure the output keeps the caller's value, unlike the font table, which is emptied
        // for a null handle.
        EXPECT_EQ(count, -1);
    }
}
