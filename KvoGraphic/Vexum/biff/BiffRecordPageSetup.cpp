// Page setup and layout of a worksheet: margins, centring, print flags, the zeros flag, the
// default row height, header and footer, page breaks and merged ranges.
#include <iterator>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"

namespace KvoGraphicVexum {

namespace RT = XlsRecordType;

namespace {

constexpr uint32_t kPageBreakSize = 6;    // row or column, then the start and end of the break
constexpr uint32_t kMergedRangeSize = 8;  // first row, last row, first column, last column
constexpr uint16_t kDisplayZerosBit = 0x0010;

}  // namespace

int BiffRecord::GetMargin() {
    static constexpr double BiffSheetRecord::*kMargins[] = {&BiffSheetRecord::leftMargin, &BiffSheetRecord::rightMargin,
                                                            &BiffSheetRecord::topMargin,
                                                            &BiffSheetRecord::bottomMargin};
    const uint32_t side = record_.getRecordType() - RT::kLEFTMARGIN;  // the four margin records in a row
    if (side < std::size(kMargins) && holds(8))
        currentSheet_->*kMargins[side] = XlsInchToPoint(record_.GetDouble(kData));
    return skipWith(kStatusContinue);
}

template <class Field>
int BiffRecord::storeFirstWord(Field BiffSheetRecord::*field) {
    if (holds(2))
        currentSheet_->*field = record_.GetWord(kData);
    return skipWith(kStatusContinue);
}

int BiffRecord::GetHcenter() { return storeFirstWord(&BiffSheetRecord::centredHorizontally); }

int BiffRecord::GetVcenter() { return storeFirstWord(&BiffSheetRecord::centredVertically); }

int BiffRecord::GetPrRowColHdr() { return storeFirstWord(&BiffSheetRecord::printHeaders); }

int BiffRecord::GetPrGridlines() { return storeFirstWord(&BiffSheetRecord::printGridlines); }

int BiffRecord::GetWindow2() {
    if (holds(2))
        currentSheet_->displayZeros = (record_.GetWord(kData) & kDisplayZerosBit) != 0;
    return skipWith(kStatusContinue);
}

int BiffRecord::GetDefaultRowHeight() {
    if (holds(4)) {
        currentSheet_->defaultRowOptions = record_.GetWord(kData);
        currentSheet_->defaultRowHeight = record_.GetWord(kData + 2);
    }
    return skipWith(kStatusContinue);
}

int BiffRecord::GetHeadFoot() {
    // An empty record leaves the text as it was.
    if (holds(3))
        (record_.getRecordType() == RT::kHEADER ? currentSheet_->headerText : currentSheet_->footerText) =
            string16At(0);
    return skipWith(kStatusContinue);
}

int BiffRecord::readPageBreaks(std::vector<uint16_t>& breaks) {
    const uint32_t count = entriesHeld(kPageBreakSize);
    for (uint32_t i = 0; i < count; ++i)
        breaks.push_back(record_.GetWord(kData + 2 + kPageBreakSize * i));
    return skipWith(kStatusContinue);
}

int BiffRecord::GetVerticalPageBreaks() { return readPageBreaks(currentSheet_->verticalPageBreaks); }

int BiffRecord::GetHorizontalPageBreaks() { return readPageBreaks(currentSheet_->horizontalPageBreaks); }

int BiffRecord::GetMergeCells() {
    const uint32_t count = entriesHeld(kMergedRangeSize);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = kData + 2 + kMergedRangeSize * i;
        currentSheet_->mergedRanges.push_back({.left = record_.GetWord(entry + 4),
                                               .top = record_.GetWord(entry),
                                               .right = record_.GetWord(entry + 6),
                                               .bottom = record_.GetWord(entry + 2)});
    }
    return skipWith(kStatusContinue);
}

}  // namespace KvoGraphicVexum
