// Cell display text: a stored cell's value through the number-format engine.
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsLimits.h"

namespace KvoGraphicVexum {

using KvoCommon::CELLV;
using KvoCommon::KVLength;
using KvoCommon::KVValue;

namespace {

bool isNumeric(int32_t type) {
    return type == XlsCell::kShortInteger || type == XlsCell::kInteger || type == XlsCell::kNumber;
}

}  // namespace

UnicodeString BiffRecord::displayText(int32_t type, double number, const UnicodeString& text, uint16_t xfIndex,
                                      KvoCommon::KVRectT<float> rect, unsigned char& flag, int scale,
                                      bool showZeros) {
    flag = 0;
    if (!showZeros && isNumeric(type) && number == 0.0)
        return UnicodeString();
    CELLV value;
    if (type == XlsCell::kText) {
        value.kind = CELLV::TEXT;
        value.text = text;
    } else if (isNumeric(type)) {
        value.kind = CELLV::NUMBER;
        value.number = number;
    } else {
        return UnicodeString();
    }
    yestrformat(xfIndex, &value, &flag, rect, scale);
    return std::move(value.text);
}

UnicodeString BiffRecord::getCellString(const XlsCell* cell, KvoCommon::KVRectT<float> rect, unsigned char& flag,
                                        int scale, bool showZeros) {
    flag = 0;
    if (!cell)
        return UnicodeString();
    const double number = cell->type == XlsCell::kNumber ? cell->numValue : double(cell->intValue);
    return displayText(cell->type, number, cell->text, cell->xfIndex, rect, flag, scale, showZeros);
}

UnicodeString BiffRecord::getCellString(const XlsCell& cell, KvoCommon::KVRectT<float> rect, unsigned char& flag,
                                        int scale) {
    return getCellString(&cell, rect, flag, scale, true);
}

UnicodeString BiffRecord::getCellString(XlsPage* page, int row, int column, KvoCommon::KVRectT<float> rect,
                                        unsigned char& flag) {
    flag = 0;
    if (!page || !page->sheet || row < 0 || column < 0)
        return UnicodeString();
    const BiffSheetRecord& sheet = *page->sheet;
    const auto foundRow = sheet.rows.find(static_cast<uint32_t>(row));
    if (foundRow == sheet.rows.end())
        return UnicodeString();
    // Straight from the compact cell: no XlsCell is made.
    const XlsCellStore& cells = foundRow->second.cells;
    const XlsCellStore::Entry* entry = cells.find(static_cast<uint32_t>(column));
    if (!entry)
        return UnicodeString();
    return displayText(entry->type, XlsCellStore::numberOf(*entry), cells.textOf(*entry).text, entry->xfIndex, rect,
                       flag, sheet.scale, sheet.displayZeros);
}

const KvoCommon::XlsFormatCode& BiffRecord::formatCode(const UnicodeString& format, int32_t index) {
    // Formats are read with the globals, before any cell; an entry whose text no longer matches
    // the map's is parsed again.
    auto found = parsedFormats_.find(index);
    if (found == parsedFormats_.end() || found->second.text != format)
        found = parsedFormats_.insert_or_assign(index, ParsedFormat{format, KvoCommon::XlsFormatString::parse(format)})
                    .first;
    return found->second.code;
}

short BiffRecord::yestrformat(unsigned short xfIndex, CELLV* value, unsigned char* flag,
                              KvoCommon::KVRectT<float> rect, int scale) {
    const XlsXF* xf = nullptr;
    getXFRecord(xfIndex, &xf);
    const XlsFont* font = nullptr;
    static const UnicodeString kNoFormat;
    const UnicodeString* format = &kNoFormat;
    int32_t formatIndex = -1;  // no XF, or a format index without an entry: ""
    if (xf) {
        getFontRecord(xf->fontIndex, &font);
        const auto found = globals_.numberFormats.find(xf->formatIndex);
        if (found != globals_.numberFormats.end()) {
            format = &found->second;
            formatIndex = xf->formatIndex;
        }
    }
    const KvoCommon::XlsFormatCode& code = formatCode(*format, formatIndex);
    // A missing XF or font, or a font without a height, counts as the default 10-point font.
    const int32_t twips = font && font->height != 0 ? font->height : kDefaultFontTwips;
    KVValue fontHeight(twips);
    KVValue width(rect.right - rect.left);
    formatEngine_.set1904(globals_.date1904 != 0 ? 1 : 0);
    formatEngine_.setLeapYear1900(1);
    // The same width and font give the same characters: worked out again only when they change.
    if (!characters_.known || characters_.width != width.getRealValue() || characters_.twips != twips)
        characters_ = {true, width.getRealValue(), twips, width * KVValue(40) / fontHeight};
    const KVValue& characters = characters_.value;
    UnicodeString text;
    short result = 1;
    if (value->isNumber()) {
        formatEngine_.fmtnum(value, characters, code, text, flag);
        UnicodeString formatText = *format;
        adjustNum(xfIndex, value, flag, scale, text, formatText, width, fontHeight);
    } else {
        result = formatEngine_.fmtstr(value, code, text, flag);
    }
    value->text = std::move(text);
    return result;
}

void BiffRecord::adjustNum(unsigned short, CELLV*, unsigned char*, int, UnicodeString&, UnicodeString&, KVValue&,
                           KVValue&) {}

}  // namespace KvoGraphicVexum
