#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffSheetRecord.h"
#include "KvoGraphic/Vexum/biff/MSOHEADER.h"
#include "KvoGraphic/Vexum/biff/STRUN.h"
#include "KvoGraphic/Vexum/biff/XlsBiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsCell.h"
#include "KvoGraphic/Vexum/biff/XlsGlobalRecord.h"
#include "KvoGraphic/Vexum/biff/XlsPage.h"
#include "KvoGraphic/Vexum/biff/XlsXTI.h"
#include "common/CELLV.h"
#include "common/KVColor.h"
#include "common/KVLength.h"
#include "common/KVName.h"
#include "common/KVValue.h"
#include "common/XlsFormatString.h"

namespace KvoCommon {
class KWIOobj;
class KWFileIOobj;
class KWStreamIOobj;
class OleCompFile;
class OleStream;
struct OleWorkbook;
}  // namespace KvoCommon

namespace KvoGraphicVexum {

using icu::UnicodeString;

// The BIFF8 workbook reader: Init opens the "Workbook" stream of a compound file, GetWorkbook
// reads it once, front to back, into the workbook model (the globals, then one sheet record per
// sheet substream), which the accessors then answer from. The virtual hooks let a subclass of the
// host observe or take over records; the base behaviour is what this library runs.
//
// Record handlers return a status: 1 go on; 4 end of the globals; 5 end of a sheet; 2 stop (from
// the globals: an encrypted workbook; from a sheet: no further sheet is read); 0 the data ended
// inside a chart substream (ends the reading like 2).
class KVO_EXPORT BiffRecord {
public:
    static constexpr uint16_t kErrorPassword = 0x4804;
    static constexpr uint16_t kErrorNotWorkbook = 0x4805;

    static constexpr int kStatusEndedInChart = 0;
    static constexpr int kStatusContinue = 1;
    static constexpr int kStatusStop = 2;
    static constexpr int kStatusGlobalsEnd = 4;
    static constexpr int kStatusSheetEnd = 5;

    BiffRecord();
    virtual ~BiffRecord();
    BiffRecord(const BiffRecord&) = delete;
    BiffRecord& operator=(const BiffRecord&) = delete;

    // Opens the workbook held by stream (read from its current position) or by the file at
    // path. sheetLimit -1 reads every sheet. Throws KVError 0x4805 "ExcelReader BOF record
    // ignore." when the data is not a BIFF8 workbook; the path form also reads the summary
    // information into the setTitle .. setKeywords hooks.
    void Init(std::istream* stream, int areaTree, int sheetLimit, bool flag);
    void Init(const std::string& path, int areaTree, int sheetLimit, bool flag);
    // Opens the workbook of a compound file opened already (the format test's), taking it over.
    void Init(KvoCommon::OleWorkbook opened, int areaTree, int sheetLimit, bool flag);

    // Reads the globals and the sheets; returns 1. Throws KVError 0x4804 "Excel file is
    // protected by a password." when the workbook is encrypted. Call once, after Init.
    int GetWorkbook(bool skipLayout);
    // The dispatch loops of the globals and of one sheet substream.
    int GetGlobal();
    int GetSheet();

    // Handlers of the globals and of the sheets.
    int GetBOUNDSHEET();
    int Get1904();
    int GetCountry();
    int GetHideObj();
    int GetSetup();
    int GetMSODRAWING();
    int GetChart();

    // Fonts, number formats, cell formats, palette and shared strings of the globals.
    int GetFont();
    int GetFormat();
    int GetXF();
    int GetPalette();
    // The shared-string table, with the CONTINUE records that carry it on.
    int GetSST();
    // Installs the built-in number formats; called by the constructor.
    void SetBuiltInFormat();

    // Rows and cells of a worksheet.
    int GetRow();
    int GetDimension();
    int GetBlank();
    int GetMultBlank();
    int GetNumber();
    int GetRK();
    int GetMultRK();
    int GetLabel();
    int GetLabelSst();
    // A text cell with its formatting runs, as LABEL followed by a run count and the runs.
    int GetRString();
    int GetBoolErr();
    // A formula's cached result; a string result comes from the STRING record that follows.
    int GetFormula();

    // Store a cell of the current sheet; each returns 1. Text, 16-bit and 32-bit integers, a
    // number; a blank is stored only when its XF record has formatting of its own.
    int SetCellObject(uint16_t row, uint16_t column, uint16_t xf, const UnicodeString& text,
                      const std::vector<STRUN>& runs);
    int SetCellObject(uint16_t row, uint16_t column, uint16_t xf, uint16_t value);
    int SetCellObject(uint16_t row, uint16_t column, uint16_t xf, uint32_t value);
    int SetCellObject(uint16_t row, uint16_t column, uint16_t xf, double value);
    int SetCellObject(uint16_t row, uint16_t column, uint16_t xf, const UnicodeString& text);
    int SetCellObject(uint16_t row, uint16_t column, uint16_t xf);
    // Takes ownership of cell. It is kept only inside the sheet's DIMENSIONS, in a row that has a
    // ROW record, and when its column holds no cell yet; the used range grows to cover it.
    int SetCellObject(uint16_t row, uint16_t column, XlsCell* cell);

    // Page setup and layout of a worksheet.
    int GetMargin();
    int GetHcenter();
    int GetVcenter();
    int GetPrRowColHdr();
    int GetPrGridlines();
    int GetWindow2();
    int GetDefaultRowHeight();
    int GetHeadFoot();
    int GetVerticalPageBreaks();
    int GetHorizontalPageBreaks();
    int GetMergeCells();

    // Supporting workbooks, external sheets and the built-in print areas of the globals.
    int GetSUPBOOK();
    int GetEXTERNSHEET();
    int GetNAME();
    // Walks the formula tokens of the ready record from record offset for length bytes until one
    // area is found; a 3-D area of this workbook also gives its sheet range. Returns the bytes
    // consumed, length when the walk ends without an area.
    uint16_t getPrintArea(uint16_t offset, uint16_t length, KvoCommon::KVRectT<int32_t>* area,
                          uint16_t* sheets) const;
    // Operand size of the formula token at record offset; 0xFFFF when it cannot be sized.
    uint16_t getTokenSize(uint32_t offset) const;

    // Accessors of the model; none changes it, none throws.
    unsigned getSheetCount() const { return unsigned(sheets_.size()); }
    // Charts of sheet; 0 for a sheet out of range.
    unsigned getChartCount(unsigned sheet) const;
    // Byte count and bytes of a chart's substream; sheet -1 means the first sheet that holds a
    // chart. A missing sheet or chart gives 0 and null.
    unsigned getChartData(int sheet, unsigned chart, const uint8_t** out) const;
    // XF record index, as XlsGlobalRecord::findXF finds it.
    void getXFRecord(unsigned index, const XlsXF** out) const { *out = globals_.findXF(index); }
    // Font index, as XlsGlobalRecord::findFont finds it.
    void getFontRecord(unsigned index, const XlsFont** out) const { *out = globals_.findFont(index); }
    // The number format of index; the format of index 0 when index has none.
    UnicodeString getFormatRecord(unsigned index) const;
    // The stored cell, or null when the sheet, the row or the cell is missing.
    void getCellData(unsigned sheet, unsigned row, unsigned column, const XlsCell** out) const;
    // The cells of row of sheet as the row keeps them, or null when the sheet or the row is
    // missing: a caller that reads cells there makes no XlsCell that the reader keeps.
    const XlsCellStore* getRowCells(unsigned sheet, unsigned row) const;
    // Palette entry index; past the palette 65 gives white, 80 0xFFFFE1, any other black.
    KvoCommon::KVColor getPaletteRGB(unsigned index) const;
    // External-sheet entry index, or null when index is past the entries.
    void getExternSheetRecord(uint16_t index, const XlsXTI** out) const;
    // "" for the SUPBOOK of this workbook, "ExternSheet" for any other.
    UnicodeString getSupbookRecord(uint16_t index) const;
    uint16_t getCountryRecord() const { return globals_.country; }
    // The format of cell (row, column) of the page's sheet; a default record without a sheet.
    XlsXF getCellXF(XlsPage* page, int row, int column) const;

    // Attributes of font index (font 0 for an index past the fonts, a default font when the
    // workbook has none). The name is followed by generic family names, the size is in points,
    // the weight at most 900.
    UnicodeString getXFFontName(uint16_t index) const;
    KvoCommon::KVLength getXFFontSize(uint16_t index) const;
    int getXFFontWeight(uint16_t index) const;
    KvoCommon::KVName getXFFontStyle(uint16_t index) const;
    KvoCommon::KVColor getXFFontColor(uint16_t index) const;
    int getXFFontStrike(uint16_t index) const;
    uint16_t getXFFontUnderline(uint16_t index) const;

    static double XlsInchToPoint(double inches) { return inches * 72.0; }

    // Display text of a stored cell, as a spreadsheet shows it with its XF's number format in a
    // cell of the rectangle's width (only right - left is used). flag is cleared, then receives
    // what the format engine reports (the palette index of the format's colour). A null or blank
    // cell, and a zero when showZeros is false, give "".
    UnicodeString getCellString(const XlsCell* cell, KvoCommon::KVRectT<float> rect, unsigned char& flag, int scale,
                                bool showZeros);
    UnicodeString getCellString(const XlsCell& cell, KvoCommon::KVRectT<float> rect, unsigned char& flag, int scale);
    // The same for a cell of a row's store, read where the store holds it.
    UnicodeString getCellString(const XlsCellStore& cells, const XlsCellStore::Entry& entry,
                                KvoCommon::KVRectT<float> rect, unsigned char& flag, int scale, bool showZeros);
    // The cell at row, column of the page's sheet, with that sheet's scale and display-zeros flag.
    UnicodeString getCellString(XlsPage* page, int row, int column, KvoCommon::KVRectT<float> rect,
                                unsigned char& flag);
    // Formats value with the number format and font of XF index into value->text; returns 1 for
    // a number, fmtstr's answer for a text.
    short yestrformat(unsigned short xfIndex, KvoCommon::CELLV* value, unsigned char* flag,
                      KvoCommon::KVRectT<float> rect, int scale);

    // Text helpers for a subclass. SSstrpbrk: the first position at or after start whose
    // character occurs in set; SSstrspnp: the first whose character does not; -1 when there is
    // none or start is not inside the text. SSisalnum: 1 when the character at position is an
    // ASCII letter or digit.
    static int SSstrpbrk(const UnicodeString& text, int start, const UnicodeString& set);
    static int SSstrspnp(const UnicodeString& text, int start, const UnicodeString& set);
    static int SSisalnum(const UnicodeString& text, int position);

protected:
    static constexpr uint32_t kData = 4;       // record offset of the first data byte
    static constexpr uint32_t kSetupSize = 34;  // data bytes of a SETUP; a shorter one stores nothing

    // Hooks, in the order of the reader's virtual table.
    virtual void initAreaTree(int areaTree);
    virtual void setTitle(const UnicodeString& title);
    virtual void setSubject(const UnicodeString& subject);
    virtual void setAuthor(const UnicodeString& author);
    virtual void setKeywords(const UnicodeString& keywords);
    virtual void setEscherClientContext(BiffSheetRecord* sheet);
    // A new sheet record, owned by the reader from then on.
    virtual BiffSheetRecord* createSheetRecord();
    virtual int GetMSODRAWINGGROUP();
    // After a number was formatted; width is the rectangle's width, fontHeight in twips.
    virtual void adjustNum(unsigned short xfIndex, KvoCommon::CELLV* value, unsigned char* flag, int scale,
                           UnicodeString& text, UnicodeString& format, KvoCommon::KVValue& width,
                           KvoCommon::KVValue& fontHeight);
    virtual int GetCOLINFO();
    virtual void setDefaultFont();
    virtual int GetDefColWidth();
    virtual int GetStdWidth();
    virtual int GetWsbool();
    virtual void setColHeaderHeight();
    virtual void clearOutputPage(int sheetLimit);
    // For each OfficeArt drawing container; false ends the reading.
    virtual bool setMSODgContainer(MSOHEADER& header);
    // For each OfficeArt shape record: offset is the record offset of the shape record's body;
    // shapeId becomes the shape id of a chart that the drawing holds.
    virtual void setMSOSp(MSOHEADER& header, uint32_t& shapeId, uint32_t offset);

    XlsBiffRecord record_;
    uint32_t drawingTotal_ = 0;  // OfficeArt bytes walked over all drawings
    int32_t open_ = 0;           // 1 once the "Workbook" stream is open
    std::unique_ptr<KvoCommon::KWFileIOobj> fileIO_;
    std::unique_ptr<KvoCommon::KWStreamIOobj> streamIO_;
    std::unique_ptr<KvoCommon::OleCompFile> compoundFile_;
    std::unique_ptr<KvoCommon::OleStream> workbookStream_;
    int areaTree_ = 0;
    int sheetLimit_ = -1;
    bool initFlag_ = false;
    bool skipLayout_ = false;
    uint16_t selfSupbook_ = 0xFFFF;  // the SUPBOOK that stands for this workbook
    uint16_t supbookCount_ = 0;
    std::vector<XlsXTI> externSheets_;
    XlsGlobalRecord globals_;
    std::vector<std::unique_ptr<BiffSheetRecord>> sheets_;
    uint32_t sheetCounter_ = 0;                 // sheet records appended so far
    BiffSheetRecord* currentSheet_ = nullptr;   // the sheet being read
    int32_t outputPageCount_ = 0;               // maintained by a subclass
    float rowHeaderWidthFactor_ = 0.0f;         // set by a subclass
    KvoCommon::XlsFormatString formatEngine_{0, KvoCommon::XlsFormatString::kSystemLocale, 1};

private:
    // Each number format parsed once, by format index (-1: no format). Map nodes stay in place, so
    // cellFormats_ and the format lent to the adjustNum hook point into them.
    struct ParsedFormat {
        UnicodeString text;
        KvoCommon::XlsFormatCode code;
        // The text as the adjustNum hook is given it: a read-only alias, so a hook that changes it
        // changes a copy of its own, never the format.
        UnicodeString lent;
        // The characters of text where they lie now, for the comparison with the globals' text.
        const char16_t* chars = nullptr;
        size_t length = 0;
    };
    std::map<int32_t, ParsedFormat> parsedFormats_;
    // What the format of each XF index that showed a cell resolved to (the last slot stands for the
    // indexes past the XF records). An entry holds while the formats' revision and the XF's format
    // index are the ones it was resolved with, so that its text is still the globals' entry, and
    // while that text is still the parsed one.
    struct CellFormat {
        uint64_t revision = 0;                // of globals_.numberFormats; 0: not resolved
        int32_t formatIndex = -1;             // the XF's format index; -1: no XF
        const UnicodeString* text = nullptr;  // the format's text in the globals, or the empty format
        ParsedFormat* parsed = nullptr;
    };
    std::vector<CellFormat> cellFormats_;
    // The cell width in characters that yestrformat worked out last, under the bits of its width
    // and its font height side by side (0, which no font height gives: none yet).
    struct CellCharacters {
        uint64_t key = 0;
        double value = 0.0;
    };
    CellCharacters characters_;
    // What the adjustNum slot of the virtual table held while this reader was being made as a
    // BiffRecord: the base's hook, which does nothing (null where the ABI's layout is not known).
    const void* ownAdjustNum_ = nullptr;
    // What a call of adjustNum on this reader runs now, read from its virtual table; null where
    // the ABI's layout of virtual tables and member pointers is not known. In the Itanium C++ ABI
    // of x86 a pointer to a virtual member holds 1 + the byte offset of its slot, and the virtual
    // table's address is the first word of the object (for a reader that is not the first base of
    // its class, the first word of its own part: a hook that the class overrides sits there as a
    // thunk, which never matches, so it is always called).
    const void* adjustNumTarget() const {
#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
        const auto member = std::bit_cast<std::array<uintptr_t, 2>>(&BiffRecord::adjustNum);
        if ((member[0] & 1) == 0)
            return nullptr;
        const char* table = nullptr;
        std::memcpy(&table, static_cast<const void*>(this), sizeof table);
        const void* target = nullptr;
        std::memcpy(&target, table + member[0] - 1, sizeof target);
        return target;
#else
        return nullptr;
#endif
    }
    // Whether a call of adjustNum would run the base's hook, which does nothing: then the hook and
    // the making of its arguments are left out.
    bool adjustNumDoesNothing() const {
        const void* target = adjustNumTarget();
        return target && target == ownAdjustNum_;
    }
    // adjustNum hooks running: while one runs, the caches above are left as they are, since its
    // format aliases them.
    int hookDepth_ = 0;
    // What the outermost hook is given for a cell's number (kind and number set, text empty), its
    // width and its font height; each made anew before a call where the hook before changed it.
    KvoCommon::CELLV hookValue_;
    KvoCommon::KVValue hookWidth_;
    KvoCommon::KVValue hookFontHeight_;
    // The row of the current sheet that rowForCell found last; reset for each sheet.
    XlsRow* lastRow_ = nullptr;

    using Handler = int (BiffRecord::*)();
    struct HandlerEntry {
        uint32_t type;
        Handler handler;
    };
    // Every record type with a handler is below kDirectTypes.
    static constexpr uint32_t kDirectTypes = 0x200;
    // The handlers of a substream and, by record type, where its handler is: 1 + its index in
    // entries, 0 for a type without one.
    struct HandlerTable {
        std::span<const HandlerEntry> entries;
        std::array<uint8_t, kDirectTypes> slots;
    };
    template <size_t N>
    static constexpr HandlerTable tableOf(const HandlerEntry (&entries)[N]);
    static const HandlerTable& globalsHandlers();
    static const HandlerTable& sheetHandlers();
    // Runs the handler of the ready record's type, or skips a record without one.
    int dispatch(const HandlerTable& table) {
        const uint32_t type = record_.getRecordType();
        const uint8_t slot = type < kDirectTypes ? table.slots[type] : 0;
        if (slot == 0)
            return skipWith(kStatusContinue);
        return (this->*(table.entries[slot - 1].handler))();
    }

    void openWorkbook(KvoCommon::OleWorkbook opened, int areaTree, int sheetLimit, bool flag);
    void readSummaryInformation();
    // Ends the reading of the ready record with status.
    int skipWith(int status) {
        record_.SkipRecord();
        return status;
    }
    int GetFILEPASS();
    int GetGlobalEOF();
    int GetSheetEOF();
    int GetUserView();
    // The drawing parts that follow an MSODRAWING: a text box's TXO and an object's OBJ.
    int GetTextBoxTXO();
    int GetClientDataOBJ(uint32_t shapeId);
    // Applies the ready SETUP record to sheet; chartSheet: as the SETUP of a chart sheet.
    void applySetup(BiffSheetRecord& sheet, bool chartSheet);
    bool isChartSheet(uint32_t sheet) const;
    const BiffSheetRecord* sheetHoldingChart(int sheet) const;

    // Whether the ready record holds at least dataBytes bytes of data: a record too short for the
    // fixed fields of its handler is skipped without storing anything.
    bool holds(uint32_t dataBytes) const { return record_.getRecordLength() >= dataBytes; }
    // The entries of a record that holds a count word and then entries of entrySize bytes: the
    // count cut to the entries the record holds.
    uint32_t entriesHeld(uint32_t entrySize) const;
    // The unicode string with its character count in the byte (string8At) or the word
    // (string16At) at data offset, then its option byte, then its characters.
    UnicodeString string8At(uint32_t offset) const;
    UnicodeString string16At(uint32_t offset) const;
    const XlsFont& fontOrDefault(uint16_t index) const;
    // The worker of getCellString: a cell of type with its number and text, in a cell width wide;
    // flag is cleared already.
    UnicodeString displayText(int32_t type, double number, const UnicodeString& text, uint16_t xfIndex, float width,
                              unsigned char& flag, int scale, bool showZeros);
    // The workers of yestrformat: show number into out and run the hook with value (a cell's number
    // when null), or show text into out and answer whether a text section shaped it. They take the
    // format from the caches; the ...Resolving forms, for a format the caches do not hold or a hook
    // that shows a cell, find it in the globals and lend the hook arguments of the call's own.
    void showNumber(unsigned short xfIndex, double number, KvoCommon::CELLV* value, unsigned char* flag, float width,
                    int scale, UnicodeString& out);
    void showNumberResolving(unsigned short xfIndex, const XlsXF* xf, double number, KvoCommon::CELLV* value,
                             unsigned char* flag, float width, int scale, UnicodeString& out);
    bool showText(unsigned short xfIndex, const UnicodeString& text, unsigned char* flag, UnicodeString& out);
    bool showTextResolving(unsigned short xfIndex, const XlsXF* xf, const UnicodeString& text, unsigned char* flag,
                           UnicodeString& out);
    // The slot of cellFormats_ that stands for XF index.
    size_t formatSlot(unsigned short xfIndex) const;
    // The parsed format of slot while the caches hold it for the XF's format index (-1: no XF), else null.
    ParsedFormat* cachedFormat(size_t slot, int32_t formatIndex) const;
    // The parsed number format of slot, found in the globals and parsed into the caches; while a hook
    // runs, into unshared instead.
    ParsedFormat& resolveFormat(size_t slot, int32_t formatIndex, std::unique_ptr<ParsedFormat>& unshared);
    // The height in twips of xf's font.
    int32_t fontTwips(const XlsXF* xf) const;
    // Shows number with code into out, in a cell width wide with a font of twips.
    void formatInto(double number, float width, int32_t twips, const KvoCommon::XlsFormatCode& code,
                    unsigned char* flag, UnicodeString& out);
    void rememberCharacters(float width, int32_t twips);
    // Reads the STRING record (and its CONTINUE records) of a formula's string result.
    UnicodeString readFormulaString();
    // The row of the current sheet that a cell at row, column goes into, with the used rows grown
    // to cover it (the used columns follow when the row is left); null when the cell is not kept
    // (outside DIMENSIONS, no ROW record).
    XlsRow* rowForCell(uint16_t row, uint16_t column);
    // The number, RK, MULRK, LABELSST, BLANK and MULBLANK records of r: their cells stored,
    // nothing consumed.
    void readNumber(KvoCommon::KVByteView r);
    void readRK(KvoCommon::KVByteView r);
    void readMultRK(KvoCommon::KVByteView r);
    void readLabelSst(KvoCommon::KVByteView r);
    void readBlank(KvoCommon::KVByteView r);
    void readMultBlank(KvoCommon::KVByteView r);
    void storeBlank(uint16_t row, uint16_t column, uint16_t xf);
    // MULRK and MULBLANK: a row, a first column, entries of entrySize bytes for the columns from
    // it on, and a last-column word. Calls each(row, column, record offset of the entry) for the
    // entries the record holds, up to the last column there is.
    template <class Each>
    static void forEachEntry(KvoCommon::KVByteView r, uint32_t entrySize, Each each);
    void storeNumber(uint16_t row, uint16_t column, uint16_t xf, double value);
    // The handler of one such record: reads it with read, then consumes it.
    int readOne(void (BiffRecord::*read)(KvoCommon::KVByteView));
    // The handler of those records in the sheet loop: reads the run of them that starts with the
    // ready record.
    int GetValueRecords();
    // rowForCell when the cell is not in the row found last: leaves that row.
    XlsRow* enterRow(BiffSheetRecord& sheet, uint16_t row);
    // Done with the row found last, if any: the used columns take in its cells.
    void leaveRow();
    // The store behind SetCellObject.
    int storeCell(const XlsCell& cell);
    int readPageBreaks(std::vector<uint16_t>& breaks);
    // Stores the ready record's first word in a field of the current sheet.
    template <class Field>
    int storeFirstWord(Field BiffSheetRecord::*field);
};

}  // namespace KvoGraphicVexum
