#pragma once
// The PDF explorer library: C-style functions over an opaque document handle that read a PDF
// document's information dictionary, page count, base URI and font table into fixed records.
//
// The records keep the field order and sizes of the 32-bit layout. Pointers are plain members of
// this build's width, so a record that holds one is larger than its 32-bit form from the first
// pointer on; the offsets of the 32-bit layout are noted beside the fields.
#include <cstddef>
#include <cstdint>
#include <istream>

// Results of the functions. 0 and 3100 to 3199 mean success (the latter with a warning).
inline constexpr int PDF_OK = 0;
inline constexpr int PDF_ERR_ARGUMENT = 1001;    // a null handle or record, or an unknown argument
inline constexpr int PDF_ERR_UNREADABLE = 1002;  // not a PDF document that can be read
inline constexpr int PDF_ERR_LOCKED = 1003;      // the document needs a password first
inline constexpr int PDF_ERR_PAGE_TREE = 1004;   // the page tree cannot be walked
inline constexpr int PDF_ERR_PASSWORD = 3002;    // the password was not accepted
inline constexpr int PDF_WARN_REPAIRED = 3101;   // read after repairing damage

// Begin statuses written by Pdf_FileBegin.
inline constexpr int32_t PDF_BEGIN_PLAIN = 0;           // not encrypted
inline constexpr int32_t PDF_BEGIN_NEEDS_PASSWORD = 1;  // encrypted; Pdf_GetPassWord must unlock it
inline constexpr int32_t PDF_BEGIN_UNLOCKED = 2;        // encrypted, readable with the empty password

// The password kind of Pdf_GetPassWord: the user or the owner password.
inline constexpr int PDF_PASSWORD_ANY = 1;

// Font program kinds of FontInfoTD::programKind.
inline constexpr int32_t PDF_PROGRAM_NONE = 0;      // not embedded
inline constexpr int32_t PDF_PROGRAM_TYPE1 = 1;     // FontFile: a Type 1 program
inline constexpr int32_t PDF_PROGRAM_TRUETYPE = 2;  // FontFile2 of a CID font: a TrueType program
inline constexpr int32_t PDF_PROGRAM_CFF = 3;       // FontFile3 /Type1C or /CIDFontType0C: a bare CFF program
inline constexpr int32_t PDF_PROGRAM_OPENTYPE = 4;  // FontFile3 /OpenType
inline constexpr int32_t PDF_PROGRAM_SIMPLE_TRUETYPE = 5;  // FontFile2 of a simple /TrueType font

// Third argument of Pdf_FileOpen; 36 bytes in the 32-bit layout.
struct PdfOpenParams {
    uint32_t flags;            // 0: 0xF0000000
    const char* encodingName;  // 4: "UTF-16", the encoding of the wide fields
    const char* languageName;  // 8: "English"
    uint8_t reserved[24];      // 12: zero
};

// The information dictionary; narrow fields hold single-byte texts, wide fields UTF-16 texts, each
// NUL-terminated within its field. Holds no pointer, so it has the 32-bit layout (3856 bytes).
struct InfoDicTD {
    char version[16];         // 0
    char16_t author[256];     // 16
    char creationDate[256];   // 528
    char modDate[256];        // 784
    char16_t creator[256];    // 1040
    char16_t producer[256];   // 1552
    char16_t title[256];      // 2064
    char16_t subject[256];    // 2576
    char16_t keywords[384];   // 3088
};
static_assert(sizeof(InfoDicTD) == 3856 && offsetof(InfoDicTD, keywords) == 3088);

// The page content record that Pdf_FileEnd fills (1252 bytes): the page count of the document it
// ends; the rest is zero.
struct PageTD {
    int32_t pageCount;
    uint8_t reserved[1248];
};
static_assert(sizeof(PageTD) == 1252);

// One entry of a font's differences: a glyph name and the code it stands for (40 bytes).
struct FontDifferenceTD {
    char name[32];  // NUL-terminated; an empty name ends the list
    uint16_t code;
    uint8_t reserved[6];
};
static_assert(sizeof(FontDifferenceTD) == 40);

inline constexpr int kFontDifferenceEntries = 256;

// One font of the document; 10644 bytes in the 32-bit layout.
struct FontInfoTD {
    char fontName[32];                // 0: /BaseFont without the slash, cut to 31 bytes
    int32_t objectNumber;             // 32: of the font dictionary, 0 for a direct one
    char subtype[28];                 // 36: /Subtype without the slash ("Type1", "TrueType", "Type0")
    int32_t programKind;              // 64: PDF_PROGRAM_*
    int32_t programLength;            // 68: bytes of the decoded font program
    int32_t descriptorFlags;          // 72: /Flags of the font descriptor
    uint8_t reserved1[4];             // 76
    const uint8_t* program;           // 80: the decoded font program, null when none
    uint8_t reserved2[8];             // 84
    char encodingName[256];           // 92: a predefined encoding or CMap name, or empty
    FontDifferenceTD differences[kFontDifferenceEntries];  // 348
    uint8_t reserved3[40];            // 10588
    int32_t cidToGidMapLength;        // 10628: bytes of the CIDToGIDMap, 0 when none
    uint8_t reserved4[8];             // 10632
    const uint8_t* cidToGidMap;       // 10640: big-endian 16-bit glyph index per CID
};
static_assert(offsetof(FontInfoTD, subtype) == 36 && offsetof(FontInfoTD, programKind) == 64 &&
              offsetof(FontInfoTD, programLength) == 68 && offsetof(FontInfoTD, program) == 80);

// The font table; `fonts` points at `count` records owned by the document handle.
struct FontInfoTbl {
    int32_t count;
    uint32_t reserved;
    FontInfoTD* fonts;
};

// Reads the document from `stream`, which must stay alive and unchanged until Pdf_FileClose. An
// encrypted document is read with the empty password; when that is not accepted, it waits for
// Pdf_GetPassWord. On success *handle is the new document, else null.
int Pdf_FileOpen(std::istream& stream, void** handle, const PdfOpenParams* params);
// Writes one of the PDF_BEGIN_* statuses.
int Pdf_FileBegin(void* handle, int32_t* status);
// Unlocks an encrypted document with a user or owner password (`kind` PDF_PASSWORD_ANY).
int Pdf_GetPassWord(void* handle, int kind, const char* password);
int Pdf_GetInfoDic(void* handle, InfoDicTD* info);
int Pdf_GetPageCount(void* handle, int32_t* count);
// Keeps the three texts that name the form XObjects to leave out; nothing this library reports
// depends on them.
int Pdf_SetFormXObjectExclusion(void* handle, const char16_t* first, const char16_t* second, const char16_t* third);
// The text stored with Pdf_SetFormXObjectExclusion (index 0 to 2), or null when none was stored.
const char16_t* Pdf_GetFormXObjectExclusion(void* handle, int index);
// The catalog's /URI /Base text and its length in bytes; null (length 0) when there is none.
const char* Pdf_GetBaseURI(void* handle, int32_t* length);
// Fills the table with the document's fonts, read on the first call; later calls give the same
// records. A null handle empties the table.
int Pdf_MakeFontTblData(void* handle, FontInfoTbl* table);
int Pdf_FileEnd(void* handle, PageTD* content);
// Releases the document, its font records and font programs.
int Pdf_FileClose(void* handle);
