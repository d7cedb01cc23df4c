// The rows and cells of a worksheet: ROW and DIMENSIONS, the value records, the cached results of
// formulas, and the cell store they all go through.
#include <algorithm>
#include <bit>
#include <memory>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsLimits.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"

namespace KvoGraphicVexum {

namespace RT = XlsRecordType;

namespace {

constexpr uint16_t kDefaultRowXF = 15;
constexpr uint32_t kLastColumn = 0xFFFF;
// A FORMULA's cached result is a number unless this word closes it.
constexpr uint16_t kNonNumericResult = 0xFFFF;
// Records that may stand between a FORMULA with a string result and its STRING record.
constexpr int kMaxRecordsBeforeString = 2;

enum FormulaResult : uint8_t { kResultString = 0, kResultBoolean = 1, kResultError = 2, kResultEmpty = 3 };

// An RK number: a 30-bit integer (bit 1) or the top 30 bits of a double, divided by 100 when bit 0
// is set.
double decodeRK(uint32_t rk) {
    const double number =
        (rk & 0x02) ? double(int32_t(rk) >> 2) : std::bit_cast<double>(uint64_t(rk & 0xFFFFFFFCu) << 32);
    return (rk & 0x01) ? number / 100.0 : number;
}

UnicodeString booleanText(uint8_t value) { return UnicodeString(value == 1 ? u"TRUE" : u"FALSE"); }

UnicodeString errorText(uint8_t value) {
    switch (value) {
    case 0x00:
        return u"#NULL!";
    case 0x07:
        return u"#DIV/0!";
    case 0x0F:
        return u"#VALUE!";
    case 0x17:
        return u"#REF!";
    case 0x1D:
        return u"#NAME?";
    case 0x24:
        return u"#NUM!";
    default:
        return u"#N/A";
    }
}

XlsCell makeCell(uint16_t row, uint16_t column, uint16_t xf, XlsCell::Type type) {
    XlsCell cell;
    cell.row = row;
    cell.column = column;
    cell.xfIndex = xf;
    cell.type = type;
    return cell;
}

}  // namespace

// Defined first, inline: every cell goes through it.
inline XlsRow* BiffRecord::rowForCell(uint16_t row, uint16_t column) {
    // Cells of one row mostly come together: the row found last is looked at first. It lies inside
    // the dimensions (a DIMENSIONS record leaves it), and the used range covers its row already.
    // The used columns take in a row's cells when the cells move on to another row (leaveRow):
    // its first and last cells are the ones that count.
    if (lastRow_ && lastRow_->row == row)
        return column < currentSheet_->dimEndColumn ? lastRow_ : nullptr;
    if (!currentSheet_)
        return nullptr;
    BiffSheetRecord& sheet = *currentSheet_;
    if (row >= sheet.dimEndRow || column >= sheet.dimEndColumn)
        return nullptr;
    return enterRow(sheet, row);
}

// Rows and dimensions.

int BiffRecord::GetRow() {
    if (!holds(16))
        return skipWith(kStatusContinue);
    // The row is made in place; a repeated row keeps the first record.
    const KvoCommon::KVByteView r(record_.getRecordBytes());
    const uint16_t number = r.le16(kData);
    const auto [at, added] = currentSheet_->rows.try_emplace(number);
    if (added) {
        XlsRow& row = at->second;
        row.row = number;
        row.firstColumn = r.le16(kData + 2);
        row.endColumn = r.le16(kData + 4);
        row.height = r.le16(kData + 6);
        const uint16_t options = r.le16(kData + 12);
        row.outlineLevel = options & 0x07;
        row.collapsed = (options >> 4) & 1;
        row.hidden = (options >> 5) & 1;
        row.unsynced = (options >> 6) & 1;
        row.hasXF = (options >> 7) & 1;
        row.xfIndex = row.hasXF ? uint16_t(r.le16(kData + 14) & 0x0FFF) : kDefaultRowXF;
        row.cells.setSharedStrings(&globals_.sharedStrings);
    }
    return skipWith(kStatusContinue);
}

int BiffRecord::GetDimension() {
    if (holds(12)) {
        leaveRow();  // the row found last was found inside the dimensions before these
        currentSheet_->dimFirstRow = record_.GetDword(kData);
        currentSheet_->dimEndRow = record_.GetDword(kData + 4);
        currentSheet_->dimFirstColumn = record_.GetWord(kData + 8);
        currentSheet_->dimEndColumn = record_.GetWord(kData + 10);
    }
    return skipWith(kStatusContinue);
}

// Value records.

int BiffRecord::GetBlank() { return readOne(&BiffRecord::readBlank); }
int BiffRecord::GetMultBlank() { return readOne(&BiffRecord::readMultBlank); }

// The value records of most cells read their fields straight from the record's bytes, inline:
// the sheet loop reads runs of them through GetValueRecords.

template <class Each>
void BiffRecord::forEachEntry(KvoCommon::KVByteView r, uint32_t entrySize, Each each) {
    if (!r.has(kData, 6))
        return;
    const uint16_t row = r.le16(kData);
    const uint32_t first = r.le16(kData + 2);
    const uint32_t count = uint32_t(r.size() - kData - 6) / entrySize;
    for (uint32_t i = 0; i < count && first + i <= kLastColumn; ++i)
        each(row, uint16_t(first + i), kData + 4 + entrySize * i);
}

inline void BiffRecord::storeNumber(uint16_t row, uint16_t column, uint16_t xf, double value) {
    if (XlsRow* found = rowForCell(row, column))
        found->cells.insertNumber(row, column, xf, value);  // a repeated cell keeps the first
}

inline void BiffRecord::readNumber(KvoCommon::KVByteView r) {
    if (r.has(kData, 14))
        storeNumber(r.le16(kData), r.le16(kData + 2), r.le16(kData + 4), std::bit_cast<double>(r.le64(kData + 6)));
}

inline void BiffRecord::readRK(KvoCommon::KVByteView r) {
    if (r.has(kData, 10))
        storeNumber(r.le16(kData), r.le16(kData + 2), r.le16(kData + 4), decodeRK(r.le32(kData + 6)));
}

inline void BiffRecord::readMultRK(KvoCommon::KVByteView r) {
    forEachEntry(r, 6, [&](uint16_t row, uint16_t column, uint32_t entry) {
        storeNumber(row, column, r.le16(entry), decodeRK(r.le32(entry + 2)));
    });
}

// Most blanks carry no formatting of their own and store nothing: their XF is looked at here.
inline void BiffRecord::storeBlank(uint16_t row, uint16_t column, uint16_t xf) {
    if (xf < globals_.xfRecords.size() && globals_.xfRecords[xf].hasFormatting)
        SetCellObject(row, column, xf);
}

inline void BiffRecord::readBlank(KvoCommon::KVByteView r) {
    if (r.has(kData, 6))
        storeBlank(r.le16(kData), r.le16(kData + 2), r.le16(kData + 4));
}

inline void BiffRecord::readMultBlank(KvoCommon::KVByteView r) {
    forEachEntry(r, 2, [&](uint16_t row, uint16_t column, uint32_t entry) { storeBlank(row, column, r.le16(entry)); });
}

// The cell keeps the shared string's index: all cells of one string share its text and runs.
inline void BiffRecord::readLabelSst(KvoCommon::KVByteView r) {
    if (!r.has(kData, 10))
        return;
    const uint16_t row = r.le16(kData);
    const uint16_t column = r.le16(kData + 2);
    if (XlsRow* stored = rowForCell(row, column))
        stored->cells.insertShared(row, column, r.le16(kData + 4), r.le32(kData + 6));
}

int BiffRecord::readOne(void (BiffRecord::*read)(KvoCommon::KVByteView)) {
    (this->*read)(KvoCommon::KVByteView(record_.getRecordBytes()));
    return skipWith(kStatusContinue);
}

int BiffRecord::GetNumber() { return readOne(&BiffRecord::readNumber); }
int BiffRecord::GetRK() { return readOne(&BiffRecord::readRK); }
int BiffRecord::GetMultRK() { return readOne(&BiffRecord::readMultRK); }
int BiffRecord::GetLabelSst() { return readOne(&BiffRecord::readLabelSst); }

int BiffRecord::GetValueRecords() {
    record_.takeWholeRecords([this](uint32_t type, KvoCommon::KVByteView r) {
        switch (type) {
        case RT::kNUMBER:
            readNumber(r);
            break;
        case RT::kRK:
            readRK(r);
            break;
        case RT::kMULRK:
            readMultRK(r);
            break;
        case RT::kLABELSST:
            readLabelSst(r);
            break;
        case RT::kBLANK:
            readBlank(r);
            break;
        case RT::kMULBLANK:
            readMultBlank(r);
            break;
        default:
            return false;
        }
        return true;
    });
    // The record that ended the run is left for the sheet loop, ready or still to be fetched.
    return kStatusContinue;
}

int BiffRecord::GetLabel() {
    if (holds(9))
        SetCellObject(record_.GetWord(kData), record_.GetWord(kData + 2), record_.GetWord(kData + 4), string16At(6));
    return skipWith(kStatusContinue);
}

int BiffRecord::GetRString() {
    if (!holds(11))
        return skipWith(kStatusContinue);
    const uint16_t count = record_.GetWord(kData + 6);
    const uint8_t options = record_.GetByte(kData + 8);
    // The runs follow the characters: a count word, then 4 bytes a run (character, font), cut
    // to the runs the record holds.
    const uint64_t runsAt = 9 + uint64_t(count) * (options & 0x01 ? 2 : 1);
    const uint32_t length = record_.getRecordLength();
    std::vector<STRUN> runs;
    if (runsAt + 2 <= length) {
        const uint32_t runCount =
            std::min<uint32_t>(record_.GetWord(kData + uint32_t(runsAt)), uint32_t((length - runsAt - 2) / 4));
        for (uint32_t i = 0; i < runCount; ++i) {
            const uint32_t at = kData + uint32_t(runsAt) + 2 + 4 * i;
            runs.push_back(STRUN{record_.GetWord(at), record_.GetWord(at + 2)});
        }
    }
    SetCellObject(record_.GetWord(kData), record_.GetWord(kData + 2), record_.GetWord(kData + 4), string16At(6), runs);
    return skipWith(kStatusContinue);
}

int BiffRecord::GetBoolErr() {
    if (holds(8)) {
        const uint8_t value = record_.GetByte(kData + 6);
        SetCellObject(record_.GetWord(kData), record_.GetWord(kData + 2), record_.GetWord(kData + 4),
                      record_.GetByte(kData + 7) ? errorText(value) : booleanText(value));
    }
    return skipWith(kStatusContinue);
}

int BiffRecord::GetFormula() {
    if (!holds(14))
        return skipWith(kStatusContinue);
    const uint16_t row = record_.GetWord(kData);
    const uint16_t column = record_.GetWord(kData + 2);
    const uint16_t xf = record_.GetWord(kData + 4);
    if (record_.GetWord(kData + 12) != kNonNumericResult) {
        SetCellObject(row, column, xf, record_.GetDouble(kData + 6));
        return skipWith(kStatusContinue);
    }
    switch (record_.GetByte(kData + 6)) {
    case kResultBoolean:
        SetCellObject(row, column, xf, booleanText(record_.GetByte(kData + 8)));
        return skipWith(kStatusContinue);
    case kResultError:
        SetCellObject(row, column, xf, errorText(record_.GetByte(kData + 8)));
        return skipWith(kStatusContinue);
    case kResultEmpty:
        SetCellObject(row, column, xf, UnicodeString());
        return skipWith(kStatusContinue);
    case kResultString:
        break;
    default:
        return skipWith(kStatusContinue);
    }
    // The string follows in a STRING record, after at most two ARRAY or SHRFMLA records. Any other
    // record (the end of the data's EOF included) is left for the sheet loop.
    record_.SkipRecord();
    record_.GetRecord();
    for (int i = 0; i < kMaxRecordsBeforeString &&
                    (record_.getRecordType() == RT::kARRAY || record_.getRecordType() == RT::kSHRFMLA);
         ++i) {
        record_.SkipRecord();
        record_.GetRecord();
    }
    if (record_.getRecordType() == RT::kSTRING && holds(3))
        SetCellObject(row, column, xf, readFormulaString());
    return kStatusContinue;
}

UnicodeString BiffRecord::readFormulaString() {
    // The characters may go on in CONTINUE records; a string cut short reads as empty.
    record_.JoinContinues();
    const uint16_t count = record_.GetWord(kData);
    uint32_t position = kData + 3;
    UnicodeString text;
    const bool whole = record_.getContinuedUnicode(text, record_.GetByte(kData + 2), count, position) == count;
    record_.SkipRecord();
    return whole ? text : UnicodeString();
}

// The cell store.

int BiffRecord::SetCellObject(uint16_t row, uint16_t column, uint16_t xf, const UnicodeString& text,
                              const std::vector<STRUN>& runs) {
    XlsCell cell = makeCell(row, column, xf, XlsCell::kText);
    cell.text = text;
    cell.runs = runs;
    return storeCell(cell);
}

// Numbers go straight into the row's store, the commonest cells without an XlsCell made for each.
int BiffRecord::SetCellObject(uint16_t row, uint16_t column, uint16_t xf, uint16_t value) {
    if (XlsRow* found = rowForCell(row, column))
        found->cells.insertInteger(row, column, xf, XlsCell::kShortInteger, value);  // a repeated cell keeps the first
    return kStatusContinue;
}

int BiffRecord::SetCellObject(uint16_t row, uint16_t column, uint16_t xf, uint32_t value) {
    if (XlsRow* found = rowForCell(row, column))
        found->cells.insertInteger(row, column, xf, XlsCell::kInteger, value);
    return kStatusContinue;
}

int BiffRecord::SetCellObject(uint16_t row, uint16_t column, uint16_t xf, double value) {
    storeNumber(row, column, xf, value);
    return kStatusContinue;
}

int BiffRecord::SetCellObject(uint16_t row, uint16_t column, uint16_t xf, const UnicodeString& text) {
    return SetCellObject(row, column, xf, text, {});
}

int BiffRecord::SetCellObject(uint16_t row, uint16_t column, uint16_t xf) {
    if (xf >= globals_.xfRecords.size() || !globals_.xfRecords[xf].hasFormatting)
        return kStatusContinue;
    return storeCell(makeCell(row, column, xf, XlsCell::kBlank));
}

int BiffRecord::SetCellObject(uint16_t row, uint16_t column, XlsCell* cell) {
    const std::unique_ptr<XlsCell> owned(cell);
    if (!owned)
        return kStatusContinue;
    owned->row = row;
    owned->column = column;
    return storeCell(*owned);
}

XlsRow* BiffRecord::enterRow(BiffSheetRecord& sheet, uint16_t row) {
    const auto found = sheet.rows.find(row);
    if (found == sheet.rows.end())
        return nullptr;
    leaveRow();
    lastRow_ = &found->second;
    // A row without cells yet makes room for the columns its ROW record spans.
    if (lastRow_->cells.empty() && lastRow_->endColumn > lastRow_->firstColumn)
        lastRow_->cells.reserve(std::min<uint32_t>(lastRow_->endColumn - lastRow_->firstColumn, kBiffColumnCount));
    sheet.usedFirstRow = std::min<uint32_t>(sheet.usedFirstRow, row);
    sheet.usedEndRow = std::max<uint32_t>(sheet.usedEndRow, row + 1u);
    return lastRow_;
}

void BiffRecord::leaveRow() {
    if (!lastRow_)
        return;
    const std::span<const XlsCellStore::Entry> cells = lastRow_->cells.entries();
    if (!cells.empty() && currentSheet_) {
        currentSheet_->usedFirstColumn = std::min(currentSheet_->usedFirstColumn, cells.front().column);
        currentSheet_->usedEndColumn = std::max<uint16_t>(currentSheet_->usedEndColumn, uint16_t(cells.back().column + 1));
    }
    lastRow_->cells.shrinkToFit();  // the room its store holds beyond its cells goes back
    lastRow_ = nullptr;
}

int BiffRecord::storeCell(const XlsCell& cell) {
    if (XlsRow* row = rowForCell(cell.row, cell.column))
        row->cells.insert(cell);  // a repeated cell keeps the first
    return kStatusContinue;
}

XlsXF BiffRecord::getCellXF(XlsPage* page, int row, int column) const {
    return page && page->sheet ? page->sheet->getCellXF(row, column) : XlsXF();
}

}  // namespace KvoGraphicVexum
