/*
 * Implements a C-style interface for exploring a PDF through an opaque handle, which is a
 * PdfDocument allocated by Pdf_FileOpen and deleted by Pdf_FileClose. Opening parses the caller's
 * stream; if a password is needed, the handle exists without a parsed document until
 * Pdf_GetPassWord succeeds, and calls that read the document's content refuse it until then. Pages
 * and fonts are read on demand and kept in the document. Strings and font tables handed out point
 * into it, so they end with the handle at the latest.
 */
#include "pdf/PdfExplorerLib.h"

#include <algorithm>
#include <cstring>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "pdf/PdfDocument.h"
#include "pdf/PdfFixedText.h"
#include "pdf/PdfStreamInputSource.h"

namespace PDF_TOOL {

// Keeps only a reference: the stream must outlive the document, which may parse it again for a
// password and reads from it later.
PdfDocument::PdfDocument(std::istream& input) : stream(input) {}

// Defined here, where QPDF is a complete type; the header only declares it.
PdfDocument::~PdfDocument() = default;

const std::vector<PdfPage>& PdfDocument::pages() {
    // The flag is set after the read, so a tree that throws is tried again on the next call. The
    // caller must have checked that `pdf` is not null.
    if (!pagesRead_) {
        pages_ = readPageTree(*pdf, source);
        pagesRead_ = true;
    }
    return pages_;
}

bool PdfDocument::load(const char* password) {
    // Parsed into locals and moved to the members on success, so a refused password leaves the
    // document locked and ready for another try.
    auto parsed = std::make_unique<QPDF>();
    parsed->setSuppressWarnings(true);
    std::shared_ptr<InputSource> input = makeStreamInputSource(stream, "document");
    try {
        parsed->processInputSource(input, password);
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            return false;
        throw;
    }
    encrypted = parsed->isEncrypted();
    // Suppressing warnings only stops qpdf from printing them; they are still counted here.
    repaired = parsed->anyWarnings();
    pdf = std::move(parsed);
    source = std::move(input);
    return true;
}

namespace {

// Runs `body` with qpdf's exceptions (and any other) turned into `failure`.
template <class Body>
int guarded(int failure, Body body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}


// A PDF text string (PDFDocEncoding or UTF-16) into a NUL-terminated UTF-16 field of `capacity`
// units, cut before a surrogate pair that does not fit whole.
void copyWide(char16_t* field, size_t capacity, QPDFObjectHandle value) {
    field[0] = u'\0';
    if (!value.isString())
        return;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(value.getUTF8Value());
    // One unit is reserved for the NUL. With capacity 4 and "ab" plus a surrogate pair, n is first
    // 3; unit 2 is a lead surrogate, so n drops to 2.
    int32_t n = std::min<int32_t>(text.length(), int32_t(capacity) - 1);
    if (n > 0 && n < text.length() && U16_IS_LEAD(text.charAt(n - 1)))
        --n;
    text.extract(0, n, field);
    field[n] = u'\0';
}

// A narrow entry of the information dictionary: the string's bytes as they stand.
std::string narrowValue(QPDFObjectHandle value) {
    if (!value.isString())
        return {};
    std::string text = value.getStringValue();
    // Ends the text at its first NUL byte, if it has one.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

}  // namespace PDF_TOOL

using PDF_TOOL::document;
using PDF_TOOL::PdfDocument;

int Pdf_FileOpen(std::istream& stream, void** handle, const PdfOpenParams* params) {
    if (!handle || !params)
        return PDF_ERR_ARGUMENT;
    *handle = nullptr;
    return PDF_TOOL::guarded(PDF_ERR_UNREADABLE, [&] {
        auto doc = std::make_unique<PdfDocument>(stream);
        // A refused password is no error here: the caller still gets a handle, with `pdf` null.
        if (!doc->load(""))
            doc->encrypted = true;  // locked until Pdf_GetPassWord
        // Read before release(), which leaves `doc` null.
        const int result = doc->repaired ? PDF_WARN_REPAIRED : PDF_OK;
        *handle = doc.release();
        return result;
    });
}

int Pdf_FileBegin(void* handle, int32_t* status) {
    PdfDocument* doc = document(handle);
    if (!doc || !status)
        return PDF_ERR_ARGUMENT;
    if (!doc->pdf)
        *status = PDF_BEGIN_NEEDS_PASSWORD;
    else
        *status = doc->encrypted ? PDF_BEGIN_UNLOCKED : PDF_BEGIN_PLAIN;
    return PDF_OK;
}

int Pdf_GetPassWord(void* handle, int kind, const char* password) {
    PdfDocument* doc = document(handle);
    if (!doc || !password || kind != PDF_PASSWORD_ANY)
        return PDF_ERR_ARGUMENT;
    // An open document is not parsed again.
    if (doc->pdf)
        return PDF_OK;
    return PDF_TOOL::guarded(PDF_ERR_UNREADABLE, [&] {
        if (!doc->load(password))
            return PDF_ERR_PASSWORD;
        return doc->repaired ? PDF_WARN_REPAIRED : PDF_OK;
    });
}

int Pdf_GetInfoDic(void* handle, InfoDicTD* info) {
    PdfDocument* doc = document(handle);
    if (!doc || !info)
        return PDF_ERR_ARGUMENT;
    if (!doc->pdf)
        return PDF_ERR_LOCKED;
    // Entries missing from the document thus read as empty strings or zeros.
    std::memset(info, 0, sizeof *info);
    return PDF_TOOL::guarded(PDF_ERR_UNREADABLE, [&] {
        using PDF_TOOL::copyWide;
        PDF_TOOL::copyFixedText(info->version, sizeof info->version, doc->pdf->getPDFVersion());
        QPDFObjectHandle dict = doc->pdf->getTrailer().getKey("/Info");
        // Without an information dictionary the call still succeeds, with just the version filled
        // in.
        if (!dict.isDictionary())
            return PDF_OK;
        copyWide(info->author, std::size(info->author), dict.getKey("/Author"));
        PDF_TOOL::copyFixedText(info->creationDate, sizeof info->creationDate,
                             PDF_TOOL::narrowValue(dict.getKey("/CreationDate")));
        PDF_TOOL::copyFixedText(info->modDate, sizeof info->modDate, PDF_TOOL::narrowValue(dict.getKey("/ModDate")));
        copyWide(info->creator, std::size(info->creator), dict.getKey("/Creator"));
        copyWide(info->producer, std::size(info->producer), dict.getKey("/Producer"));
        copyWide(info->title, std::size(info->title), dict.getKey("/Title"));
        copyWide(info->subject, std::size(info->subject), dict.getKey("/Subject"));
        copyWide(info->keywords, std::size(info->keywords), dict.getKey("/Keywords"));
        return PDF_OK;
    });
}

int Pdf_GetPageCount(void* handle, int32_t* count) {
    PdfDocument* doc = document(handle);
    if (!doc || !count)
        return PDF_ERR_ARGUMENT;
    if (!doc->pdf)
        return PDF_ERR_LOCKED;
    return PDF_TOOL::guarded(PDF_ERR_PAGE_TREE, [&] {
        const size_t pages = doc->pages().size();
        // Capped to fit the field, and kept for Pdf_FileEnd to report.
        doc->pageCount = int32_t(std::min<size_t>(pages, INT32_MAX));
        *count = doc->pageCount;
        return PDF_OK;
    });
}

int Pdf_SetFormXObjectExclusion(void* handle, const char16_t* first, const char16_t* second,
                                const char16_t* third) {
    PdfDocument* doc = document(handle);
    if (!doc || !first || !second || !third)
        return PDF_ERR_ARGUMENT;
    // The strings are copied, so the caller's buffers may go; this works on a locked document too.
    doc->exclusions[0] = first;
    doc->exclusions[1] = second;
    doc->exclusions[2] = third;
    doc->hasExclusions = true;
    return PDF_OK;
}

const char16_t* Pdf_GetFormXObjectExclusion(void* handle, int index) {
    PdfDocument* doc = document(handle);
    if (!doc || !doc->hasExclusions || index < 0 || index > 2)
        return nullptr;
    // Valid until the exclusions are set again or the handle is closed.
    return doc->exclusions[index].c_str();
}

const char* Pdf_GetBaseURI(void* handle, int32_t* length) {
    PdfDocument* doc = document(handle);
    // Cleared first, so that each null result comes with a length of 0.
    if (length)
        *length = 0;
    if (!doc || !length || !doc->pdf)
        return nullptr;
    PDF_TOOL::guarded(0, [&] {
        QPDFObjectHandle base = doc->pdf->getRoot().getKey("/URI").getKey("/Base");
        doc->baseUri = base.isString() ? base.getStringValue() : std::string();
        return 0;
    });
    if (doc->baseUri.empty())
        return nullptr;
    *length = int32_t(std::min<size_t>(doc->baseUri.size(), INT32_MAX));
    // Valid until the next call of this function, which assigns the string anew, or until the
    // handle is closed.
    return doc->baseUri.c_str();
}

int Pdf_MakeFontTblData(void* handle, FontInfoTbl* table) {
    if (!table)
        return PDF_ERR_ARGUMENT;
    table->count = 0;
    table->fonts = nullptr;
    PdfDocument* doc = document(handle);
    if (!doc)
        return PDF_ERR_ARGUMENT;
    if (!doc->pdf)
        return PDF_ERR_LOCKED;
    doc->readFonts();
    table->count = int32_t(doc->fonts.size());
    // The table borrows the document's records; the caller must not free them or use them after
    // Pdf_FileClose.
    table->fonts = doc->fonts.empty() ? nullptr : doc->fonts.data();
    return PDF_OK;
}

int Pdf_FileEnd(void* handle, PageTD* content) {
    PdfDocument* doc = document(handle);
    if (!doc || !content)
        return PDF_ERR_ARGUMENT;
    std::memset(content, 0, sizeof *content);
    // The stored count, 0 if the pages have not been counted; the page tree is not read here, and
    // the handle stays open.
    content->pageCount = doc->pageCount;
    return PDF_OK;
}

int Pdf_FileClose(void* handle) {
    PdfDocument* doc = document(handle);
    if (!doc)
        return PDF_ERR_ARGUMENT;
    // Frees everything handed out from the handle; the stream stays with the caller.
    delete doc;
    return PDF_OK;
}
