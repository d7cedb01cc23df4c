// Cell display text: a stored cell's value through the number-format engine.
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsLimits.h"

namespace KvoGraphicVexum {

using KvoCommon::CELLV;
using KvoCommon::KVLength;
using KvoCommon::KVValue;

UnicodeString BiffRecord::getCellString(const XlsCell* cell, KvoCommon::KVRectT<float> rect, unsigned char& flag,
                                        int scale, bool showZeros) {
    flag = 0;
    if (!cell)
        return UnicodeString();
    const bool isInteger = cell->type == XlsCell::kShortInteger || cell->type == XlsCell::kInteger;
    if (!showZeros && ((cell->type == XlsCell::kNumber && cell->numValue == 0.0) || (isInteger && cell->intValue == 0)))
        return UnicodeString();
    CELLV value;
    if (cell->type == XlsCell::kText) {
        value.kind = CELLV::TEXT;
        value.text = cell->text;
    } else if (isInteger) {
        value.kind = CELLV::NUMBER;
        value.number = static_cast<double>(cell->intValue);
    } else if (cell->type == XlsCell::kNumber) {
        value.kind = CELLV::NUMBER;
        value.number = cell->numValue;
    } else {
        return UnicodeString();
    }
    yestrformat(cell->xfIndex, &value, &flag, rect, scale);
    return value.text;
}

UnicodeString BiffRecord::getCellString(const XlsCell& cell, KvoCommon::KVRectT<float> rect, unsigned char& flag,
                                        int scale) {
    return getCellString(&cell, rect, flag, scale, true);
}

UnicodeString BiffRecord::getCellString(XlsPage* page, int row, int column, KvoCommon::KVRectT<float> rect,
                                        unsigned char& flag) {
    flag = 0;
    if (!page || !page->sheet || row < 0 || column < 0 || column > 0xFFFF)
        return UnicodeString();
    const BiffSheetRecord& sheet = *page->sheet;
    const auto foundRow = sheet.rows.find(static_cast<uint32_t>(row));
    if (foundRow == sheet.rows.end())
        return UnicodeString();
    const auto foundCell = foundRow->second.cells.find(static_cast<uint16_t>(column));
    if (foundCell == foundRow->second.cells.end())
        return UnicodeString();
    return getCellString(&foundCell->second, rect, flag, sheet.scale, sheet.displayZeros);
}

short BiffRecord::yestrformat(unsigned short xfIndex, CELLV* value, unsigned char* flag,
                              KvoCommon::KVRectT<float> rect, int scale) {
    const XlsXF* xf = nullptr;
    getXFRecord(xfIndex, &xf);
    const XlsFont* font = nullptr;
    UnicodeString format;
    if (xf) {
        getFontRecord(xf->fontIndex, &font);
        const auto found = globals_.numberFormats.find(xf->formatIndex);
        if (found != globals_.numberFormats.end())
            format = found->second;
    }
    // A missing XF or font, or a font without a height, counts as the default 10-point font.
    const int32_t twips = font && font->height != 0 ? font->height : kDefaultFontTwips;
    KVValue fontHeight(twips);
    KVValue width(rect.right - rect.left);
    formatEngine_.set1904(globals_.date1904 != 0 ? 1 : 0);
    formatEngine_.setLeapYear1900(1);
    const KVValue characters = width * KVValue(40) / fontHeight;
    UnicodeString text;
    short result = 1;
    if (value->isNumber()) {
        formatEngine_.fmtnum(value, characters, format, text, flag, nullptr, KVLength(0.0f), 0, 0, nullptr);
        adjustNum(xfIndex, value, flag, scale, text, format, width, fontHeight);
    } else {
        result = formatEngine_.fmtstr(value, characters, format, text, flag);
    }
    value->text = text;
    return result;
}

void BiffRecord::adjustNum(unsigned short, CELLV*, unsigned char*, int, UnicodeString&, UnicodeString&, KVValue&,
                           KVValue&) {}

}  // namespace KvoGraphicVexum
