/*
 * Opens a PDF document from a stream or a URI through the Pdf_ functions and gives out its
 * information dictionary and font table. Both open overloads close the previous document, then go
 * through openDocument, which clears the per-font tables and wraps openSequence so that a failure
 * leaves nothing half open. Return codes that checkError rejects become a KVError. All explorers
 * share one FreeType library, counted under a lock from constructor to destructor.
 */
#include "KvoGraphic/pdf/PdfExplorer.h"

#include <cstring>
#include <memory>

#include "KvoGraphic/KVGraphicError.h"
#include "common/KVError.h"
#include "common/KVLock.h"
#include "common/KVUri.h"

namespace KvoGraphic {

using KvoCommon::KVError;
using KvoCommon::KVLock;
using KvoCommon::KVMutex;

namespace {

// The FreeType library object that all explorers share, and how many explorers hold it.
struct SharedFreeType {
    KVLock lock;
    FT_Library library = nullptr;
    int32_t count = 0;
};

SharedFreeType& sharedFreeType() {
    // A local static is built on first use, and the language makes that thread-safe, so the lock
    // inside it is ready before anyone takes it.
    static SharedFreeType shared;
    return shared;
}

constexpr uint32_t kOpenFlags = 0xF0000000u;
constexpr int kErrorUnexpected = 1005;
constexpr int kErrorNoPassword = 3001;

// A narrow field of the information dictionary, up to its NUL: ASCII characters as they are,
// any other byte as U+FFFD.
UnicodeString asciiField(const char* field, size_t capacity) {
    UnicodeString text;
    // A field filled to its capacity has no NUL, so the capacity must bound the scan too.
    for (size_t i = 0; i < capacity && field[i] != '\0'; ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        text.append(byte < 0x80 ? char16_t(byte) : char16_t(0xFFFD));
    }
    return text;
}

// A wide field of the information dictionary, up to its NUL.
UnicodeString wideField(const char16_t* field, size_t capacity) {
    size_t n = 0;
    while (n < capacity && field[n] != u'\0')
        ++n;
    return UnicodeString(field, int32_t(n));
}

bool isGiven(const char16_t* text) { return text && text[0] != u'\0'; }

// One bit per version: "1.3" gives 1, "1.4" gives 2, "1.5" gives 4, and any other text, "1.7" or
// an empty one included, gives 8.
int32_t versionFlagOf(const char* version) {
    if (std::strcmp(version, "1.3") == 0)
        return 1;
    if (std::strcmp(version, "1.4") == 0)
        return 2;
    if (std::strcmp(version, "1.5") == 0)
        return 4;
    return 8;
}

}  // namespace

PdfExplorer::PdfExplorer() { addRefFTLibrary(); }

PdfExplorer::~PdfExplorer() {
    // FreeType faces belong to the library, so close() has to free them before this explorer gives
    // up its reference.
    close();
    releaseFTLibrary();
}

void PdfExplorer::addRefFTLibrary() {
    SharedFreeType& shared = sharedFreeType();
    KVMutex guard(shared.lock);
    // The count rises even when initialisation fails, so each constructor still pairs with one
    // release. The library then stays null until the count has gone back to 0 and a new first
    // explorer tries again.
    if (shared.count++ == 0 && FT_Init_FreeType(&shared.library) != 0)
        shared.library = nullptr;
}

void PdfExplorer::releaseFTLibrary() {
    SharedFreeType& shared = sharedFreeType();
    KVMutex guard(shared.lock);
    if (--shared.count == 0 && shared.library) {
        FT_Done_FreeType(shared.library);
        shared.library = nullptr;
    }
}

FT_Library PdfExplorer::freeTypeLibrary() {
    SharedFreeType& shared = sharedFreeType();
    KVMutex guard(shared.lock);
    // The lock covers only the read; the pointer stays valid for as long as some explorer holds
    // its reference. Null means that initialisation failed.
    return shared.library;
}

void PdfExplorer::checkError(int code) {
    // Besides 0, the codes 3100 to 3199 pass as no error: integer division turns 3150 / 100 into
    // 31.
    if (code == 0 || code / 100 == 31)
        return;
    throw KVError(KVERR_PDF_READ, UnicodeString(u"Cannot read PDF file.\nerror = ") + UnicodeString::fromUTF8(std::to_string(code)));
}

void PdfExplorer::open(std::istream& stream, const char* password, const char16_t* exclusion1,
                       const char16_t* exclusion2, const char16_t* exclusion3) {
    close();
    openDocument(stream, password, exclusion1, exclusion2, exclusion3);
}

void PdfExplorer::open(const UnicodeString& uri, const char* password, const char16_t* exclusion1,
                       const char16_t* exclusion2, const char16_t* exclusion3) {
    close();
    KvoCommon::KVUri source(uri, KvoCommon::KVUri::TEXT_KIND);
    source.removeFragment();
    std::istream* stream = source.getStream();
    if (!stream)
        checkError(kErrorUnexpected);
    // The explorer owns the stream from here on, so the stream outlives this call and close()
    // deletes it, also when openDocument fails.
    setLocalStream(stream);
    openDocument(*stream, password, exclusion1, exclusion2, exclusion3);
    fileName_ = source.getLocalPath();
}

// A new document replaces the base URI and the per-font tables of the one before, whose font
// numbers meant other fonts.
void PdfExplorer::openDocument(std::istream& stream, const char* password, const char16_t* exclusion1,
                               const char16_t* exclusion2, const char16_t* exclusion3) {
    baseUri_.remove();
    cmapData_.clear();
    cmapOrderings_.clear();
    cffCharsets_.clear();
    openTypeGlyphsOfCid_.clear();
    try {
        openSequence(stream, password, exclusion1, exclusion2, exclusion3);
    } catch (const KVError&) {
        forgetDocument();
        throw;
    } catch (...) {
        forgetDocument();
        // checkError throws for this code, so callers see any other exception as a KVError too.
        // The clean-up has to come before it.
        checkError(kErrorUnexpected);
    }
}

// After a failed open nothing of an earlier document remains: the explorer is as if new.
void PdfExplorer::forgetDocument() {
    // close() hands content_ to Pdf_FileEnd, so content_ is reset only after it.
    close();
    info_ = InfoDicTD{};
    content_ = PageTD{};
    pageCount_ = 0;
    beginStatus_ = 0;
    versionFlag_ = 0;
    baseUri_.remove();
    fileName_.remove();
}

void PdfExplorer::openSequence(std::istream& stream, const char* password, const char16_t* exclusion1,
                               const char16_t* exclusion2, const char16_t* exclusion3) {
    language_ = "English";
    encoding_ = "UTF-16";
    openParams_ = PdfOpenParams{};
    openParams_.flags = kOpenFlags;
    // The parameters hold raw pointers into the two member strings, so those strings must not
    // change while openParams_ is in use.
    openParams_.encodingName = encoding_.c_str();
    openParams_.languageName = language_.c_str();

    checkError(Pdf_FileOpen(stream, &handle_, &openParams_));
    checkError(Pdf_FileBegin(handle_, &beginStatus_));
    // A document that needs a password fails with 3001 when the one given is null or empty; a
    // status that is neither plain nor unlocked fails the same way.
    if (beginStatus_ == PDF_BEGIN_NEEDS_PASSWORD) {
        if (password && password[0] != '\0')
            checkError(Pdf_GetPassWord(handle_, PDF_PASSWORD_ANY, password));
        else
            checkError(kErrorNoPassword);
    } else if (beginStatus_ != PDF_BEGIN_PLAIN && beginStatus_ != PDF_BEGIN_UNLOCKED) {
        checkError(kErrorNoPassword);
    }
    checkError(Pdf_GetInfoDic(handle_, &info_));
    checkError(Pdf_GetPageCount(handle_, &pageCount_));
    // The exclusion takes effect only with three non-empty names; if one is missing, none is
    // passed on.
    if (isGiven(exclusion1) && isGiven(exclusion2) && isGiven(exclusion3))
        checkError(Pdf_SetFormXObjectExclusion(handle_, exclusion1, exclusion2, exclusion3));
    versionFlag_ = versionFlagOf(info_.version);
    int32_t length = 0;
    if (const char* base = Pdf_GetBaseURI(handle_, &length); base && length > 0)
        baseUri_ = UnicodeString(base, length, "");  // the system code page
}

// The faces read the document's font programs, so they go before the document.
void PdfExplorer::close() {
    for (auto& [font, face] : faces_)
        if (face)
            FT_Done_Face(face);
    faces_.clear();
    // The null check lets close() run repeatedly, as it does when a failed open is followed by the
    // destructor.
    if (handle_) {
        Pdf_FileEnd(handle_, &content_);
        Pdf_FileClose(handle_);
        handle_ = nullptr;
    }
    fontTable_ = FontInfoTbl{};
    // The stream goes after Pdf_FileClose, because the document was opened on it.
    setLocalStream(nullptr);
    glyphHolder_.reset();
    differences_.clear();
}

void PdfExplorer::setLocalStream(std::istream* stream) {
    // Takes ownership of the new stream and deletes the old one; null just drops the old one. The
    // argument must not be the stream already held.
    delete localStream_;
    localStream_ = stream;
}

UnicodeString PdfExplorer::getVersion() const { return asciiField(info_.version, sizeof info_.version); }
UnicodeString PdfExplorer::getCreationDate() const {
    return asciiField(info_.creationDate, sizeof info_.creationDate);
}
UnicodeString PdfExplorer::getModDate() const { return asciiField(info_.modDate, sizeof info_.modDate); }
UnicodeString PdfExplorer::getTitle() const { return wideField(info_.title, std::size(info_.title)); }
UnicodeString PdfExplorer::getAuthor() const { return wideField(info_.author, std::size(info_.author)); }
UnicodeString PdfExplorer::getSubject() const { return wideField(info_.subject, std::size(info_.subject)); }
UnicodeString PdfExplorer::getKeywords() const { return wideField(info_.keywords, std::size(info_.keywords)); }
UnicodeString PdfExplorer::getCreator() const { return wideField(info_.creator, std::size(info_.creator)); }
UnicodeString PdfExplorer::getProducer() const { return wideField(info_.producer, std::size(info_.producer)); }

FontInfoTbl* PdfExplorer::getFontTable() {
    // The table is filled anew on each call. The result points to a member that close() resets, so
    // it must not be used beyond the current document.
    Pdf_MakeFontTblData(handle_, &fontTable_);
    return &fontTable_;
}

const FontInfoTD* PdfExplorer::getFontInfo(int index) const {
    // Filling the table changes a member, hence the cast in a const method. Valid indexes run from
    // 0 to count - 1; others give null.
    const FontInfoTbl* table = const_cast<PdfExplorer*>(this)->getFontTable();
    if (!table->fonts || index < 0 || index >= table->count)
        return nullptr;
    return &table->fonts[index];
}

}  // namespace KvoGraphic
