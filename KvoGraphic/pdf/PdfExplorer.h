#pragma once
#include <cstdint>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <istream>
#include <map>
#include <string>
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicTypeIds.h"
#include "KvoGraphic/pdf/PdfGlyphHolder.h"
#include "common/KVLength.h"
#include "common/KVMemStream.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KVValue.h"
#include "common/KvoExport.h"
#include "pdf/PZ_RangeMapT.h"
#include "pdf/PdfExplorerLib.h"

namespace KvoGraphic {

using icu::UnicodeString;

// Reads a PDF document for the host: its information dictionary, page count, base URI and font
// table through the PDF explorer library, FreeType faces of its embedded fonts, and glyph
// outlines. The host calls one explorer from one thread at a time; every explorer of the process
// shares one FreeType library object, made by the first and done by the last.
class KVO_EXPORT PdfExplorer : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(PdfExplorer, KvoCommon::KVRCObject, TypeIds::PdfExplorer)

public:
    // Character maps of a face, by FreeType encoding.
    enum ENCODING {
        ENCODING_NONE = 0,
        ENCODING_MS_SYMBOL = 1,
        ENCODING_UNICODE = 2,
        ENCODING_SJIS = 3,
        ENCODING_GB2312 = 4,
        ENCODING_BIG5 = 5,
        ENCODING_WANSUNG = 6,
        ENCODING_JOHAB = 7,
        ENCODING_ADOBE_STANDARD = 8,
        ENCODING_ADOBE_EXPERT = 9,
        ENCODING_ADOBE_CUSTOM = 10,
        ENCODING_ADOBE_LATIN_1 = 11,
        ENCODING_OLD_LATIN_2 = 12,
        ENCODING_APPLE_ROMAN = 13,
    };

    using CharsetRanges = PZ_RangeMapT<uint16_t, uint16_t>;

    PdfExplorer();
    PdfExplorer(const PdfExplorer&) = delete;
    PdfExplorer& operator=(const PdfExplorer&) = delete;

    // Opens a document from a stream that the caller keeps until close(). An encrypted document
    // needs `password` unless the empty password opens it. The three exclusion texts go to the
    // library only when all are given and none is empty. A document that is open is closed
    // first. Failures throw KVError 0x4803.
    void open(std::istream& stream, const char* password = nullptr, const char16_t* exclusion1 = nullptr,
              const char16_t* exclusion2 = nullptr, const char16_t* exclusion3 = nullptr);
    // Opens the document of a URI (its fragment ignored), whose stream the explorer owns; the file
    // name becomes its local path.
    void open(const UnicodeString& uri, const char* password = nullptr, const char16_t* exclusion1 = nullptr,
              const char16_t* exclusion2 = nullptr, const char16_t* exclusion3 = nullptr);
    // Releases the document, the owned stream, the faces, the glyphs and the differences; the
    // information read stays.
    void close();

    void* getPdfExplorer() const { return handle_; }
    PageTD& getContent() { return content_; }
    int getPageCount() const { return pageCount_; }
    // "English" once a document was opened, else empty.
    const char* getLang() const { return language_.c_str(); }

    UnicodeString getVersion() const;
    UnicodeString getCreationDate() const;
    UnicodeString getModDate() const;
    UnicodeString getTitle() const;
    UnicodeString getAuthor() const;
    UnicodeString getSubject() const;
    UnicodeString getKeywords() const;
    UnicodeString getCreator() const;
    UnicodeString getProducer() const;
    UnicodeString getBaseUri() const { return baseUri_; }
    UnicodeString getFileName() const { return fileName_; }
    void setFileName(const UnicodeString& name) { fileName_ = name; }
    // Deletes the owned stream, if any, and takes ownership of `stream`.
    void setLocalStream(std::istream* stream);

    // The font table, refreshed from the library on every call; empty without a document.
    FontInfoTbl* getFontTable();
    // The record of font `index`, or null.
    const FontInfoTD* getFontInfo(int index) const;

    // Nothing for 0 and for the library's warnings 3100 to 3199; KVError 0x4803 for any other code.
    static void checkError(int code);

    // Character maps and metrics of a font's face; a font without a face answers 0, false or an
    // empty rectangle.
    void setEncoding(int font, ENCODING encoding);
    ENCODING getEncoding(int font) const;
    bool hasCharMap(int font) const;
    bool hasCmap(int font) const;
    // True when the font's codes are character codes to look up, false for glyph indices or CIDs.
    bool isCharCode(int font) const;
    bool isJapan(int font) const;
    bool isGB(int font) const;
    bool isJIS(int font) const;
    int getUnitPerEm(int font) const;
    int getAscender(int font) const;
    int getDescender(int font) const;
    KvoCommon::KVRectT<int> getBBox(int font) const;

    // The outline of the glyph of `code` in font units, or null; valid until close().
    const PdfGlyphHolder::GLYPHINFO* getGlyph(int font, unsigned short code) const;
    KvoCommon::KVRCObject* getType3Glyph(int font, unsigned short code) const;
    KvoCommon::KVRCObject* setType3Glyph(int font, unsigned short code, KvoCommon::KVRCObject* glyph);
    PdfGlyphHolder* getGlyphHolder() const { return glyphHolder_.get(); }

    // Fills the process-wide MacRoman and WinAnsi code-to-glyph-name maps once.
    static void buildLatinGlyphNameMaps();

protected:
    ~PdfExplorer() override;

private:
    // Tests and fuzz targets reach the private readers through it.
    friend struct PdfExplorerProbe;

    static void addRefFTLibrary();
    static void releaseFTLibrary();
    // The shared FreeType library object; null when FreeType could not be started.
    static FT_Library freeTypeLibrary();

    void openDocument(std::istream& stream, const char* password, const char16_t* exclusion1,
                      const char16_t* exclusion2, const char16_t* exclusion3);
    void forgetDocument();
    void openSequence(std::istream& stream, const char* password, const char16_t* exclusion1,
                      const char16_t* exclusion2, const char16_t* exclusion3);

    // The font's face, made on first use with its differences, CMap and charset; null when the
    // font has no program or FreeType cannot open it (not tried again).
    void* getFreeTypeFace(int font) const;
    FT_Face face(int font) const { return static_cast<FT_Face>(getFreeTypeFace(font)); }
    void prepareFace(int font, const FontInfoTD& info, FT_Face face) const;
    ENCODING chooseEncoding(int font, const FontInfoTD& info, FT_Face face, KvoCommon::KVMemStream* program) const;
    ENCODING chooseCFFEncoding(int font, const std::string& name, KvoCommon::KVMemStream& program) const;
    bool loadCMap(int font, const std::string& name) const;
    static void selectEncoding(FT_Face face, ENCODING encoding);
    static ENCODING encodingOf(FT_Encoding tag);
    static ENCODING currentEncoding(FT_Face face);
    static std::string encodingName(const FontInfoTD& info);

    unsigned glyphIndex(int font, const FontInfoTD& info, FT_Face face, uint16_t code) const;
    unsigned simpleFontGlyphIndex(int font, const FontInfoTD& info, FT_Face face, uint16_t code) const;
    unsigned openTypeCidGlyphIndex(int font, FT_Face face, uint16_t cid) const;
    uint16_t cidOf(int font, uint16_t code) const;
    static bool readOutline(const FT_Outline& outline, PdfGlyphHolder::GLYPHINFO& glyph);
    static uint16_t lookupCharset(const CharsetRanges& ranges, uint16_t cid);

    static bool readCFFCharSet(std::istream& cff, CharsetRanges& ranges);
    static KvoCommon::KVValue readCFFDictOperand(const uint8_t*& p, const uint8_t* end);

    void* handle_ = nullptr;
    InfoDicTD info_{};
    UnicodeString baseUri_;
    UnicodeString fileName_;
    PageTD content_{};
    int32_t pageCount_ = 0;
    int32_t beginStatus_ = 0;
    std::string language_;
    std::string encoding_;
    PdfOpenParams openParams_{};
    std::istream* localStream_ = nullptr;  // owned
    mutable FontInfoTbl fontTable_{};
    mutable std::map<int32_t, FT_Face> faces_;
    mutable KvoCommon::KVPtr<PdfGlyphHolder> glyphHolder_;
    mutable std::map<int32_t, std::map<uint16_t, std::string>> differences_;
    int32_t versionFlag_ = 0;
    mutable std::map<int32_t, const void*> cmapData_;
    mutable std::map<int32_t, UnicodeString> cmapOrderings_;
    mutable std::map<int32_t, CharsetRanges> cffCharsets_;
    // Per OpenType font of a CID font whose program is CID-keyed: glyph index by CID.
    mutable std::map<int32_t, std::map<uint16_t, uint16_t>> openTypeGlyphsOfCid_;
};

}  // namespace KvoGraphic
