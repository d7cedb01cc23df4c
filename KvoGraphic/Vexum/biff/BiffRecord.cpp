/*
 * Reads a BIFF8 workbook in one forward pass and then answers questions from the model it built.
 * Init takes over the compound file, checks the first record and attaches the stream to record_;
 * GetWorkbook then reads the globals, followed by the sheets in BOUNDSHEET order. Both loops look
 * up a handler by record type. A handler stores into globals_ or the sheet that currentSheet_
 * points to, consumes its record and returns a status that keeps the loop going or ends it. The
 * accessors read only what those passes stored, so they have nothing to give before GetWorkbook.
 */
#include "KvoGraphic/Vexum/biff/BiffRecord.h"

#include <algorithm>

#include "KvoGraphic/Vexum/biff/XlsRecordType.h"
#include "common/KVError.h"
#include "common/KWFileIOobj.h"
#include "common/KWStreamIOobj.h"
#include "common/OleCompFile.h"
#include "common/OlePropertySet.h"

namespace KvoGraphicVexum {

namespace RT = XlsRecordType;

namespace {

// The first 8 bytes of the "Workbook" stream: a BIFF8 BOF of the workbook globals, with a body of
// 16 or 8 bytes.
bool startsWithGlobalsBOF(KvoCommon::OleStream& stream) {
    // Read as little-endian words, the bytes are type 0x0809, length 16 or 8, version 0x0600 and
    // substream type 0x0005. A stream shorter than 8 bytes fails on the read count before its
    // bytes are compared.
    uint8_t head[8] = {};
    return stream.read(head, sizeof head) == sizeof head && head[0] == 0x09 && head[1] == 0x08 &&
           (head[2] == 0x10 || head[2] == 0x08) && head[3] == 0x00 && head[4] == 0x00 && head[5] == 0x06 &&
           head[6] == 0x05 && head[7] == 0x00;
}

// Scans for the first character whose presence in set equals member, so one loop serves both
// SSstrpbrk (true) and SSstrspnp (false). An empty text has no valid start and gives -1.
int firstIn(const UnicodeString& text, int start, const UnicodeString& set, bool member) {
    if (start < 0 || start >= text.length())
        return -1;
    for (int i = start; i < text.length(); ++i) {
        if ((set.indexOf(text[i]) >= 0) == member)
            return i;
    }
    return -1;
}

}  // namespace

BiffRecord::BiffRecord() {
    SetBuiltInFormat();
    // The dynamic type is BiffRecord itself while its constructor runs.
    ownAdjustNum_ = adjustNumTarget();
}

// Releases in the reverse order of opening: the workbook stream came out of the compound file,
// which was opened over one of the IO objects, so nothing outlives what it was made from.
BiffRecord::~BiffRecord() {
    sheets_.clear();
    workbookStream_.reset();
    compoundFile_.reset();
    fileIO_.reset();
    streamIO_.reset();
}

// Opening.

void BiffRecord::Init(std::istream* stream, int areaTree, int sheetLimit, bool flag) {
    // The wrapper is a member and not a local, because the compound file opened over it stays in
    // use after Init returns.
    streamIO_ = std::make_unique<KvoCommon::KWStreamIOobj>(stream);
    openWorkbook(KvoCommon::OleCompFile::openWorkbook(*streamIO_), areaTree, sheetLimit, flag);
}

void BiffRecord::Init(const std::string& path, int areaTree, int sheetLimit, bool flag) {
    fileIO_ = std::make_unique<KvoCommon::KWFileIOobj>(path);
    openWorkbook(KvoCommon::OleCompFile::openWorkbook(*fileIO_), areaTree, sheetLimit, flag);
    // Reached only when openWorkbook did not throw, so compoundFile_ is still held here; the
    // failure path there resets it.
    readSummaryInformation();
}

void BiffRecord::Init(KvoCommon::OleWorkbook opened, int areaTree, int sheetLimit, bool flag) {
    openWorkbook(std::move(opened), areaTree, sheetLimit, flag);
}

void BiffRecord::openWorkbook(KvoCommon::OleWorkbook opened, int areaTree, int sheetLimit, bool flag) {
    // The hook gets the new value as its argument; areaTree_ still holds the former one while it
    // runs.
    initAreaTree(areaTree);
    areaTree_ = areaTree;
    sheetLimit_ = sheetLimit;
    initFlag_ = flag;
    compoundFile_ = std::move(opened.file);
    workbookStream_ = std::move(opened.stream);
    // The check has consumed 8 bytes, so the stream goes back to its start for the first record to
    // be the BOF. A missing stream, a failed check and a failed seek all fall through to the
    // cleanup below.
    if (workbookStream_ && startsWithGlobalsBOF(*workbookStream_) && workbookStream_->seek(0, 0)) {
        record_.SetStream(workbookStream_.get());
        open_ = 1;
        return;
    }
    // The record reader is detached before the stream it may point to is destroyed. The IO objects
    // go last, after the compound file opened over them.
    record_.SetStream(nullptr);
    workbookStream_.reset();
    compoundFile_.reset();
    fileIO_.reset();
    streamIO_.reset();
    throw KvoCommon::KVError(kErrorNotWorkbook, UNICODE_STRING_SIMPLE("ExcelReader BOF record ignore."));
}

void BiffRecord::readSummaryInformation() {
    KvoCommon::OlePropertySet summary;
    summary.init(*compoundFile_);
    setTitle(summary.getTitle());
    setSubject(summary.getSubject());
    setAuthor(summary.getAuthor());
    setKeywords(summary.getKeywords());
}

// Reading.

int BiffRecord::GetWorkbook(bool skipLayout) {
    // Stored before any record is read, because GetSheetEOF consults it at the end of each
    // worksheet.
    skipLayout_ = skipLayout;
    const int globals = GetGlobal();
    if (globals == kStatusStop)
        throw KvoCommon::KVError(kErrorPassword, UNICODE_STRING_SIMPLE("Excel file is protected by a password."));
    // Globals cut off by a sector the compound file cannot give leave no workbook to read.
    if (record_.isEnded() && workbookStream_ && workbookStream_->isDamaged())
        throw KvoCommon::KVError(kErrorNotWorkbook, UNICODE_STRING_SIMPLE("ExcelReader BOF record ignore."));
    // Any other status that gets here adds no sheet, yet the method still returns 1.
    if (globals == kStatusGlobalsEnd) {
        setDefaultFont();
        // Sheet substreams follow in the order of the BOUNDSHEET entries. The loop ends with the
        // last entry, with the data (no empty sheets are made past its end), or with a sheet that
        // does not end with its own EOF.
        while (sheetCounter_ < globals_.getBoundSheetCount() && record_.GetRecord() == 0) {
            // This pointer owns the sheet until it is appended; on a break the sheet is destroyed
            // with it, which is why currentSheet_ is cleared before the result is looked at.
            std::unique_ptr<BiffSheetRecord> sheet(createSheetRecord());
            currentSheet_ = sheet.get();
            // It may still point to a row of the sheet before, and a cell of the new sheet must
            // not land there.
            lastRow_ = nullptr;
            sheet->clear();
            setEscherClientContext(sheet.get());
            sheet->setGlobalRecord(&globals_);
            sheet->setDefaultRowHeight(this);
            const int result = GetSheet();
            // A worksheet that reached its EOF has done this already; the call covers the other
            // endings, and comes while currentSheet_ is still set.
            leaveRow();
            currentSheet_ = nullptr;
            // A sheet that did not end properly is dropped here, so sheets_ holds only sheets read
            // to their end.
            if (result != kStatusSheetEnd)
                break;
            // Index, position in sheets_ and BOUNDSHEET entry agree because the counter moves only
            // together with the append: the first sheet gets 0, and the counter then stands at 1.
            sheet->setSheetIndex(int(sheetCounter_));
            sheets_.push_back(std::move(sheet));
            ++sheetCounter_;
            if (sheetCounter_ >= globals_.getBoundSheetCount())
                break;
            // With a limit of 2, reading goes on while outputPageCount_ is 2 and stops once it is
            // 3. The hook runs first, so a subclass can bring the count up to date before the
            // comparison.
            if (sheetLimit_ != -1) {
                clearOutputPage(sheetLimit_);
                if (sheetLimit_ < outputPageCount_)
                    break;
            }
        }
    }
    // Runs after every way out of the loop, and also when no sheet was read.
    clearOutputPage(-1);
    return 1;
}

// Turns a handler list into a lookup by record type during compilation. Entry i is stored as i +
// 1, leaving 0 for "no handler": kEOF (0x0A) is the first entry of the globals, so slots[0x0A] is
// 1 and dispatch calls entries[0].
template <size_t N>
constexpr BiffRecord::HandlerTable BiffRecord::tableOf(const HandlerEntry (&entries)[N]) {
    static_assert(N < 256, "a slot is one byte");
    // The table only views the entries, so the array passed in must live as long as the table;
    // both callers pass a static one.
    HandlerTable table{entries, {}};
    for (size_t i = 0; i < N; ++i) {
        if (entries[i].type >= kDirectTypes)
            throw "a handled record type must be below kDirectTypes";  // fails the constant evaluation
        // The first entry of a type wins; a later duplicate would never be reached through the
        // slots.
        if (table.slots[entries[i].type] == 0)
            table.slots[entries[i].type] = uint8_t(i + 1);
    }
    return table;
}

// A type that is not listed, such as the BOF that opens the globals, is skipped by dispatch and
// the loop goes on.
const BiffRecord::HandlerTable& BiffRecord::globalsHandlers() {
    static constexpr HandlerEntry kHandlers[] = {
        {RT::kEOF, &BiffRecord::GetGlobalEOF},
        {RT::kDATEMODE, &BiffRecord::Get1904},
        {RT::kFILEPASS, &BiffRecord::GetFILEPASS},
        {RT::kBOUNDSHEET, &BiffRecord::GetBOUNDSHEET},
        {RT::kCOUNTRY, &BiffRecord::GetCountry},
        {RT::kHIDEOBJ, &BiffRecord::GetHideObj},
        {RT::kMSODRAWINGGROUP, &BiffRecord::GetMSODRAWINGGROUP},
        {RT::kFONT, &BiffRecord::GetFont},
        {RT::kFORMAT, &BiffRecord::GetFormat},
        {RT::kXF, &BiffRecord::GetXF},
        {RT::kPALETTE, &BiffRecord::GetPalette},
        {RT::kSST, &BiffRecord::GetSST},
        {RT::kSUPBOOK, &BiffRecord::GetSUPBOOK},
        {RT::kEXTERNSHEET, &BiffRecord::GetEXTERNSHEET},
        {RT::kNAME, &BiffRecord::GetNAME},
    };
    static constexpr HandlerTable kTable = tableOf(kHandlers);
    return kTable;
}

// Handlers take no arguments, so one that serves several types, like GetMargin or GetHeadFoot, has
// to tell them apart from the ready record. OBJ and TXO are not listed: when they come up in the
// sheet loop itself, they are skipped.
const BiffRecord::HandlerTable& BiffRecord::sheetHandlers() {
    static constexpr HandlerEntry kHandlers[] = {
        {RT::kEOF, &BiffRecord::GetSheetEOF},
        {RT::kDEFCOLWIDTH, &BiffRecord::GetDefColWidth},
        {RT::kCOLINFO, &BiffRecord::GetCOLINFO},
        {RT::kWSBOOL, &BiffRecord::GetWsbool},
        {RT::kSTANDARDWIDTH, &BiffRecord::GetStdWidth},
        {RT::kSETUP, &BiffRecord::GetSetup},
        {RT::kMSODRAWING, &BiffRecord::GetMSODRAWING},
        {RT::kUSERSVIEWBEGIN, &BiffRecord::GetUserView},
        {RT::kDIMENSIONS, &BiffRecord::GetDimension},
        {RT::kROW, &BiffRecord::GetRow},
        {RT::kBLANK, &BiffRecord::GetValueRecords},
        {RT::kMULBLANK, &BiffRecord::GetValueRecords},
        {RT::kNUMBER, &BiffRecord::GetValueRecords},
        {RT::kRK, &BiffRecord::GetValueRecords},
        {RT::kMULRK, &BiffRecord::GetValueRecords},
        {RT::kLABEL, &BiffRecord::GetLabel},
        {RT::kLABELSST, &BiffRecord::GetValueRecords},
        {RT::kRSTRING, &BiffRecord::GetRString},
        {RT::kBOOLERR, &BiffRecord::GetBoolErr},
        {RT::kFORMULA, &BiffRecord::GetFormula},
        {RT::kHEADER, &BiffRecord::GetHeadFoot},
        {RT::kFOOTER, &BiffRecord::GetHeadFoot},
        {RT::kVERTICALPAGEBREAKS, &BiffRecord::GetVerticalPageBreaks},
        {RT::kHORIZONTALPAGEBREAKS, &BiffRecord::GetHorizontalPageBreaks},
        {RT::kDEFAULTROWHEIGHT, &BiffRecord::GetDefaultRowHeight},
        {RT::kLEFTMARGIN, &BiffRecord::GetMargin},
        {RT::kRIGHTMARGIN, &BiffRecord::GetMargin},
        {RT::kTOPMARGIN, &BiffRecord::GetMargin},
        {RT::kBOTTOMMARGIN, &BiffRecord::GetMargin},
        {RT::kPRINTHEADERS, &BiffRecord::GetPrRowColHdr},
        {RT::kPRINTGRIDLINES, &BiffRecord::GetPrGridlines},
        {RT::kWINDOW2, &BiffRecord::GetWindow2},
        {RT::kHCENTER, &BiffRecord::GetHcenter},
        {RT::kVCENTER, &BiffRecord::GetVcenter},
        {RT::kMERGEDCELLS, &BiffRecord::GetMergeCells},
        // CONTINUE is routed by GetSheet.
    };
    static constexpr HandlerTable kTable = tableOf(kHandlers);
    return kTable;
}

int BiffRecord::GetGlobal() {
    // Every handler that returns 1 has consumed at least one record, and the end of the data
    // comes as an EOF record, which ends the loop.
    const HandlerTable& handlers = globalsHandlers();
    for (;;) {
        record_.GetRecord();
        const int result = dispatch(handlers);
        if (result != kStatusContinue)
            return result;
    }
}

int BiffRecord::GetSheet() {
    if (!currentSheet_)
        return kStatusStop;
    // The whole substream of a chart sheet goes to one GetChart call, with its first record made
    // ready. Data that ends inside the chart turns into a stop, so GetWorkbook drops the sheet;
    // any other result counts as a complete sheet.
    if (isChartSheet(sheetCounter_)) {
        record_.GetRecord();
        if (GetChart() == kStatusEndedInChart)
            return kStatusStop;
        return skipWith(kStatusSheetEnd);
    }
    // A CONTINUE record belongs to the drawing when it follows an MSODRAWING (or a CONTINUE of
    // one). Every pass consumes a record or ends the loop, as in GetGlobal.
    bool inDrawing = false;
    const HandlerTable& handlers = sheetHandlers();
    for (;;) {
        record_.GetRecord();
        int result;
        // A CONTINUE leaves inDrawing as it is: in MSODRAWING, CONTINUE, CONTINUE both
        // continuations go to the drawing, while in MSODRAWING, ROW, CONTINUE the last one is
        // skipped.
        if (record_.getRecordType() == RT::kCONTINUE) {
            result = inDrawing ? GetMSODRAWING() : skipWith(kStatusContinue);
        } else {
            // The type has to be noted before dispatch, because the handler consumes the record.
            inDrawing = record_.getRecordType() == RT::kMSODRAWING;
            result = dispatch(handlers);
        }
        if (result != kStatusContinue)
            return result;
    }
}

// The record is left unconsumed, which does no harm because this status ends the reading;
// GetWorkbook turns it into the password error.
int BiffRecord::GetFILEPASS() { return kStatusStop; }

int BiffRecord::GetGlobalEOF() { return skipWith(kStatusGlobalsEnd); }

int BiffRecord::GetSheetEOF() {
    record_.SkipRecord();
    leaveRow();  // the used range is whole before the layout hook runs
    BiffSheetRecord& sheet = *currentSheet_;
    const auto lastRowEnd = int32_t(sheet.dimEndRow);
    // One more than the digits of the last row, between 4 and 6: 800 gives 4, 1200 gives 5 and
    // 10000 gives 6.
    const int digits = lastRowEnd > 9999 ? 6 : lastRowEnd > 999 ? 5 : 4;
    if (sheet.printHeaders != 0) {
        // The scale is a percentage: 5 digits with a factor of 2 at scale 50 give a width of 5.
        // The factor starts at 0, so the width is 0 until a subclass sets it.
        sheet.rowHeaderWidth = float(digits) * rowHeaderWidthFactor_ * float(sheet.scale) * 0.01f;
        setColHeaderHeight();
    }
    if (!skipLayout_)
        sheet.computeCellRectangle();
    return kStatusSheetEnd;
}

// The records between the two markers describe a saved view. Left to the sheet loop, a SETUP or
// margin among them would overwrite the sheet's own settings.
int BiffRecord::GetUserView() {
    // Skips to the USERSVIEWEND; the end of the data ends the skip (its EOF stays ready).
    record_.SkipRecord();
    while (record_.GetRecord() == 0) {
        // The type is read before SkipRecord moves past the record, so the end marker itself is
        // consumed too.
        const bool end = record_.getRecordType() == RT::kUSERSVIEWEND;
        record_.SkipRecord();
        if (end)
            break;
    }
    return kStatusContinue;
}

// Globals handlers.

int BiffRecord::GetBOUNDSHEET() {
    XlsSheet sheet;
    sheet.streamPosition = record_.GetDword(kData);
    sheet.options = record_.GetWord(kData + 4);
    // The name follows the 4-byte position and the 2-byte options. string8At adds kData itself,
    // unlike the record getters above, so it is given 6 and not kData + 6.
    sheet.name = string8At(6);
    // The order of these entries is the order in which GetWorkbook matches sheet substreams, so
    // entries must not be sorted or left out.
    globals_.sheets.push_back(std::move(sheet));
    return skipWith(kStatusContinue);
}

// For offset 6 the count is at record offset 10, the option byte at 11 and the characters start at
// 12. getUnicode takes the option byte before the count, the reverse of their order in the record.
UnicodeString BiffRecord::string8At(uint32_t offset) const {
    UnicodeString text;
    record_.getUnicode(text, record_.GetByte(kData + offset + 1), record_.GetByte(kData + offset), kData + offset + 2);
    return text;
}

// The count takes two bytes here, which moves the option byte and the characters one byte further
// than in string8At.
UnicodeString BiffRecord::string16At(uint32_t offset) const {
    UnicodeString text;
    record_.getUnicode(text, record_.GetByte(kData + offset + 2), record_.GetWord(kData + offset), kData + offset + 3);
    return text;
}

uint32_t BiffRecord::entriesHeld(uint32_t entrySize) const {
    const uint32_t length = record_.getRecordLength();
    // A record of 14 bytes with entries of 4 bytes has room for (14 - 2) / 4 = 3, so a count word
    // of 5 is cut to 3. The test for less than 2 keeps the unsigned subtraction from wrapping.
    // entrySize must not be 0.
    return length < 2 ? 0 : std::min<uint32_t>(record_.GetWord(kData), (length - 2) / entrySize);
}

int BiffRecord::Get1904() {
    // Only the value 1 selects the 1904 date system; any other byte counts as 0.
    globals_.date1904 = record_.GetByte(kData) == 1 ? 1 : 0;
    return skipWith(kStatusContinue);
}

int BiffRecord::GetCountry() {
    globals_.country = record_.GetWord(kData);
    return skipWith(kStatusContinue);
}

int BiffRecord::GetHideObj() {
    globals_.hideObjects = record_.GetWord(kData);
    return skipWith(kStatusContinue);
}

// Page setup.

int BiffRecord::GetSetup() {
    if (holds(kSetupSize))
        applySetup(*currentSheet_, false);
    return skipWith(kStatusContinue);
}

void BiffRecord::applySetup(BiffSheetRecord& sheet, bool chartSheet) {
    // A chart sheet without printer settings gets a landscape page of its current paper size.
    if (chartSheet) {
        // This is a default only: when the record does carry printer settings, the block below
        // replaces it and converts the paper size again.
        sheet.portrait = 0;
        sheet.convertPaperSize();
    }
    const uint16_t options = record_.GetWord(kData + 10);
    if (!(options & 0x0004)) {  // printer settings present
        sheet.paperSize = record_.GetWord(kData);
        // Options 0x0003 give portrait 1 and, since the order bit is stored inverted, printOrder
        // 0. Paper size and orientation are both set before the conversion is called.
        sheet.portrait = (options >> 1) & 1;
        sheet.convertPaperSize();
        sheet.scale = record_.GetWord(kData + 2);
        // A worksheet scale of 0 would make the row header width computed in GetSheetEOF 0, so it
        // becomes 100; a chart sheet keeps the 0.
        if (sheet.scale == 0 && !chartSheet)
            sheet.scale = 100;
        sheet.printOrder = (options & 0x0001) ? 0 : 1;
        sheet.resolution = record_.GetWord(kData + 12);
    }
    // Margins are stored in inches and kept in points: 0.5 becomes 36. They are taken over even
    // when the record has no printer settings.
    sheet.headerMargin = record_.GetDouble(kData + 16) * 72.0;
    sheet.footerMargin = record_.GetDouble(kData + 24) * 72.0;
    // Without this bit the sheet keeps the start page it had.
    if (options & 0x0080)
        sheet.startPage = record_.GetWord(kData + 4);
    sheet.printNotes = (options >> 5) & 1;
}

// Base hooks.

void BiffRecord::initAreaTree(int) {}
void BiffRecord::setTitle(const UnicodeString&) {}
void BiffRecord::setSubject(const UnicodeString&) {}
void BiffRecord::setAuthor(const UnicodeString&) {}
void BiffRecord::setKeywords(const UnicodeString&) {}
void BiffRecord::setEscherClientContext(BiffSheetRecord*) {}
BiffSheetRecord* BiffRecord::createSheetRecord() { return new BiffSheetRecord(); }
// A hook that stands in for a record handler must consume the record even when it ignores the
// content, or the loops in GetGlobal and GetSheet would not advance. An override has to keep to
// this as well.
int BiffRecord::GetMSODRAWINGGROUP() { return skipWith(kStatusContinue); }
int BiffRecord::GetCOLINFO() { return skipWith(kStatusContinue); }
void BiffRecord::setDefaultFont() {}
int BiffRecord::GetDefColWidth() { return skipWith(kStatusContinue); }
int BiffRecord::GetStdWidth() { return skipWith(kStatusContinue); }
int BiffRecord::GetWsbool() { return skipWith(kStatusContinue); }
void BiffRecord::setColHeaderHeight() {}
void BiffRecord::clearOutputPage(int) {}
bool BiffRecord::setMSODgContainer(MSOHEADER&) { return true; }
void BiffRecord::setMSOSp(MSOHEADER&, uint32_t&, uint32_t) {}

// Accessors.

unsigned BiffRecord::getChartCount(unsigned sheet) const {
    return sheet < sheets_.size() ? unsigned(sheets_[sheet]->charts.size()) : 0;
}

const BiffSheetRecord* BiffRecord::sheetHoldingChart(int sheet) const {
    // Only -1 starts the search; any other negative number gives null. A sheet named by its index
    // is returned even when it holds no chart, and getChartData then fails on the chart index.
    if (sheet == -1) {
        const auto found = std::ranges::find_if(sheets_, [](const auto& s) { return !s->charts.empty(); });
        return found != sheets_.end() ? found->get() : nullptr;
    }
    return sheet >= 0 && unsigned(sheet) < sheets_.size() ? sheets_[sheet].get() : nullptr;
}

unsigned BiffRecord::getChartData(int sheet, unsigned chart, const uint8_t** out) const {
    *out = nullptr;
    const BiffSheetRecord* record = sheetHoldingChart(sheet);
    if (!record || chart >= record->charts.size())
        return 0;
    // The bytes are lent from the model, not copied, so the pointer must not be used after this
    // reader is destroyed.
    const std::vector<uint8_t>& bytes = record->charts[chart].bytes;
    *out = bytes.data();
    return unsigned(bytes.size());
}

UnicodeString BiffRecord::getFormatRecord(unsigned index) const {
    // The map is keyed by int, so an index above INT32_MAX would turn negative in the cast; it is
    // treated as missing and gets format 0. If that is missing too, the result is an empty string.
    auto found = index <= unsigned(INT32_MAX) ? globals_.numberFormats.find(int(index)) : globals_.numberFormats.end();
    if (found == globals_.numberFormats.end())
        found = globals_.numberFormats.find(0);
    return found != globals_.numberFormats.end() ? found->second : UnicodeString();
}

void BiffRecord::getCellData(unsigned sheet, unsigned row, unsigned column, const XlsCell** out) const {
    *out = nullptr;
    const XlsCellStore* cells = getRowCells(sheet, row);
    if (!cells || column > 0xFFFF)
        return;
    if (const XlsCellStore::Entry* entry = cells->find(column))
        *out = cells->cellOf(*entry);
}

const XlsCellStore* BiffRecord::getRowCells(unsigned sheet, unsigned row) const {
    if (sheet >= sheets_.size())
        return nullptr;
    const XlsRow* found = sheets_[sheet]->rows.findRow(row);
    return found ? &found->cells : nullptr;
}

KvoCommon::KVColor BiffRecord::getPaletteRGB(unsigned index) const {
    // The palette is asked first, so the fixed colours below apply only to indexes it does not
    // cover; one with 70 entries would answer 65 itself.
    if (index < globals_.palette.size())
        return globals_.palette[index];
    switch (index) {
    case 65:
        return KvoCommon::KVColor(0xFFFFFFu);  // system window background
    case 80:
        return KvoCommon::KVColor(0xFFFFE1u);  // system tooltip background
    default:
        return KvoCommon::KVColor(0x000000u);
    }
}

void BiffRecord::getExternSheetRecord(uint16_t index, const XlsXTI** out) const {
    *out = index < externSheets_.size() ? &externSheets_[index] : nullptr;
}

UnicodeString BiffRecord::getSupbookRecord(uint16_t index) const {
    // selfSupbook_ starts as 0xFFFF, so until a SUPBOOK is recorded as this workbook's own, every
    // lower index gives "ExternSheet".
    return index == selfSupbook_ ? UnicodeString() : UNICODE_STRING_SIMPLE("ExternSheet");
}

// Text helpers.

int BiffRecord::SSstrpbrk(const UnicodeString& text, int start, const UnicodeString& set) {
    // In "A1:B2" with the set ":" the search from 0 gives 2.
    return firstIn(text, start, set, true);
}

int BiffRecord::SSstrspnp(const UnicodeString& text, int start, const UnicodeString& set) {
    // In "A1:B2" with the set "A1" the search from 0 passes two characters and gives 2, the colon.
    return firstIn(text, start, set, false);
}

int BiffRecord::SSisalnum(const UnicodeString& text, int position) {
    // A position just past the end answers 0, so a caller can test the character after a word
    // without checking the length first.
    if (position < 0 || position >= text.length())
        return 0;
    const char16_t c = text[position];
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? 1 : 0;
}

}  // namespace KvoGraphicVexum
