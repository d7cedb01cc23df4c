// Supporting workbooks, external sheets and the built-in print areas: which SUPBOOK stands for
// this workbook, the EXTERNSHEET references of 3-D formulas, and the areas of the Print_Area
// names, found by walking their formula tokens.
#include <algorithm>
#include <array>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"

namespace KvoGraphicVexum {

namespace RT = XlsRecordType;

namespace {

constexpr uint16_t kSupbookNumber = 0x01AE;  // only this record number counts as a SUPBOOK
constexpr uint16_t kSelfSupbookMarker = 0x0401;
constexpr uint16_t kNoSupbook = 0xFFFF;
constexpr uint16_t kNoSheet = 0xFFFF;
constexpr uint32_t kExternSheetEntrySize = 6;  // SUPBOOK index, first sheet, last sheet

// NAME: the built-in name Print_Area with a formula.
constexpr uint16_t kNameBuiltIn = 0x0020;
constexpr uint8_t kBuiltInPrintArea = 6;
constexpr uint32_t kNameFormulaOffset = 16;

constexpr uint16_t kUnsized = 0xFFFF;
constexpr uint16_t kColumnMask = 0x3FFF;  // a reference's column word also holds relative flags

// Operand sizes of the formula tokens that the print-area walk steps over; tokens not in the
// table end the walk, variable ones are sized by getTokenSize.
enum : uint8_t { kNotWalked = 0xFF, kVariable = 0xFE };

constexpr std::array<uint8_t, 256> makeTokenTable() {
    std::array<uint8_t, 256> table{};
    table.fill(kNotWalked);
    const auto span = [&table](unsigned first, unsigned last, uint8_t size) {
        for (unsigned t = first; t <= last; ++t)
            table[t] = size;
    };
    span(0x01, 0x02, kVariable);
    span(0x03, 0x16, 0);  // operators, parentheses, missing argument
    span(0x17, 0x17, kVariable);
    span(0x19, 0x1F, kVariable);
    span(0x1C, 0x1D, 1);  // error, boolean
    span(0x1E, 0x1E, 2);  // integer
    span(0x1F, 0x1F, 8);  // number
    for (unsigned base : {0x20u, 0x40u, 0x60u}) {
        span(base, base + 0x0F, kVariable);
        span(base + 0x0C, base + 0x0C, 4);  // cell reference
        span(base + 0x0D, base + 0x0D, 8);  // area reference
        span(base + 0x18, base + 0x1D, kVariable);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kTokenSizes = makeTokenTable();

}  // namespace

int BiffRecord::GetSUPBOOK() {
    if (record_.getRecordNumber() == kSupbookNumber) {
        if (record_.GetWord(kData + 2) == kSelfSupbookMarker)
            selfSupbook_ = supbookCount_;
        ++supbookCount_;
    }
    return skipWith(kStatusContinue);
}

int BiffRecord::GetEXTERNSHEET() {
    if (selfSupbook_ == kNoSupbook)
        return skipWith(kStatusContinue);
    const uint32_t count = entriesHeld(kExternSheetEntrySize);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = kData + 2 + kExternSheetEntrySize * i;
        externSheets_.push_back(XlsXTI{record_.GetWord(entry), record_.GetWord(entry + 2), record_.GetWord(entry + 4)});
    }
    return skipWith(kStatusContinue);
}

int BiffRecord::GetNAME() {
    const uint32_t length = record_.getRecordLength();
    const uint32_t formulaLength = record_.GetWord(kData + 4);
    if (!(record_.GetWord(kData) & kNameBuiltIn) || record_.GetByte(kData + 3) != 1 ||
        record_.GetByte(kData + 15) != kBuiltInPrintArea || formulaLength == 0 || length <= kNameFormulaOffset)
        return skipWith(kStatusContinue);
    // The areas one after another; each walk consumes at least one byte of what remains.
    uint32_t offset = kData + kNameFormulaOffset;
    uint32_t remaining = std::min(formulaLength, length - kNameFormulaOffset);
    while (remaining > 0) {
        KvoCommon::KVRectT<int32_t> area;
        uint16_t sheets[2] = {kNoSheet, kNoSheet};
        const uint16_t consumed = getPrintArea(uint16_t(offset), uint16_t(remaining), &area, sheets);
        remaining -= consumed;
        offset += consumed;
        if (sheets[0] < kNoSheet) {
            globals_.printAreas.push_back(area);
            globals_.printAreaSheets.push_back(sheets[0]);
            globals_.printAreaSheets.push_back(sheets[1]);
        }
    }
    return skipWith(kStatusContinue);
}

uint16_t BiffRecord::getPrintArea(uint16_t offset, uint16_t length, KvoCommon::KVRectT<int32_t>* area,
                                  uint16_t* sheets) const {
    // Positions are 32-bit: a token whose operands would pass the formula's end ends the walk.
    for (uint32_t p = 0; p < length;) {
        const uint32_t at = uint32_t(offset) + p;
        const uint8_t token = record_.GetByte(at);
        if (kTokenSizes[token] == kNotWalked)
            return length;
        const uint32_t size = kTokenSizes[token] == kVariable ? getTokenSize(at) : kTokenSizes[token];
        if (size == kUnsized || p + 1 + size > length)
            return length;
        const auto word = [this, at](uint32_t k) { return record_.GetWord(at + k); };
        switch (token) {
        case 0x2C:
        case 0x4C:
        case 0x6C:
            area->top = word(1);
            area->bottom = area->top + 1;
            area->left = word(3) & kColumnMask;
            area->right = area->left + 1;
            return uint16_t(p + 1 + size);
        case 0x2D:
        case 0x4D:
        case 0x6D:
            area->top = word(1);
            area->bottom = word(3) + 1;
            area->left = word(5) & kColumnMask;
            area->right = (word(7) & kColumnMask) + 1;
            return uint16_t(p + 1 + size);
        case 0x3B:
        case 0x5B:
        case 0x7B:
            if (selfSupbook_ < 0x8000 && word(1) < externSheets_.size() &&
                externSheets_[word(1)].supbookIndex == selfSupbook_) {
                sheets[0] = externSheets_[word(1)].firstSheet;
                sheets[1] = externSheets_[word(1)].lastSheet;
                area->top = word(3);
                area->bottom = word(5) + 1;
                area->left = word(7) & kColumnMask;
                area->right = (word(9) & kColumnMask) + 1;
                return uint16_t(p + 1 + size);
            }
            break;
        default:
            break;
        }
        p += 1 + size;
    }
    return length;
}

uint16_t BiffRecord::getTokenSize(uint32_t offset) const {
    uint8_t token = record_.GetByte(offset);
    if (token & 0x60)
        token = (token & 0x9F) | 0x20;  // the reference, value and array classes share one code
    switch (token) {
    case 0x01:
    case 0x02:
    case 0x23:
    case 0x24:
    case 0x2A:
        return 4;
    case 0x17:  // string: character count, option byte, characters
        return uint16_t(2 + XlsBiffRecord::getUnicodeLength(record_.GetByte(offset + 2), record_.GetByte(offset + 1)));
    case 0x19:  // attribute; a choose carries a jump table
        if (record_.GetByte(offset + 1) & 0x04)
            return uint16_t(std::min<uint32_t>(2u * record_.GetWord(offset + 2) + 5, kUnsized));
        return 3;
    case 0x20:
        return 7;
    case 0x21:
    case 0x29:
    case 0x2E:
    case 0x2F:
        return 2;
    case 0x22:
        return 3;
    case 0x25:
    case 0x2B:
        return 8;
    case 0x26:
    case 0x27:
    case 0x28:
        return uint16_t(std::min<uint32_t>(record_.GetWord(offset + 5) + 6u, kUnsized));
    case 0x39:
        return 6;
    case 0x3A:
    case 0x3C:
        return record_.getRecordType() == RT::kEXTERNNAME ? 8 : 6;
    case 0x3B:
    case 0x3D:
        return 10;
    default:
        return kUnsized;
    }
}

}  // namespace KvoGraphicVexum
