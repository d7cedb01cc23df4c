// Cell display text: a stored cell's value through the number-format engine.
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsLimits.h"

#include <algorithm>
#include <cstring>

namespace KvoGraphicVexum {

using KvoCommon::CELLV;
using KvoCommon::KVValue;

namespace {

// Counts a running adjustNum hook for as long as it runs, exceptions included.
class HookRun {
public:
    explicit HookRun(int& depth) : depth_(depth) { ++depth_; }
    ~HookRun() { --depth_; }
    HookRun(const HookRun&) = delete;
    HookRun& operator=(const HookRun&) = delete;

private:
    int& depth_;
};

const UnicodeString kNoFormat;
const UnicodeString kNoText;  // what a number cell passes as its text

bool sameText(const UnicodeString& a, const UnicodeString& b) {
    const int32_t length = a.length();
    if (length != b.length())
        return false;
    return length == 0 || std::memcmp(a.getBuffer(), b.getBuffer(), size_t(length) * sizeof(char16_t)) == 0;
}

bool isNumeric(int32_t type) {
    return type == XlsCell::kShortInteger || type == XlsCell::kInteger || type == XlsCell::kNumber;
}

}  // namespace

inline UnicodeString BiffRecord::displayText(int32_t type, double number, const UnicodeString& text,
                                             uint16_t xfIndex, KvoCommon::KVRectT<float> rect, unsigned char& flag,
                                             int scale, bool showZeros) {
    flag = 0;
    UnicodeString shown;
    if (!showZeros && isNumeric(type) && number == 0.0)
        return shown;
    CELLV value;
    if (type == XlsCell::kText)
        value.kind = CELLV::TEXT;  // the text is read where the cell holds it, not copied
    else if (isNumeric(type)) {
        value.kind = CELLV::NUMBER;
        value.number = number;
    } else {
        return shown;
    }
    showValue(xfIndex, value, text, &flag, rect, scale, shown);
    return shown;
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
    const UnicodeString& text = entry->type == XlsCell::kText ? cells.textOf(*entry).text : kNoText;
    return displayText(entry->type, XlsCellStore::numberOf(*entry), text, entry->xfIndex, rect, flag, sheet.scale,
                       sheet.displayZeros);
}

short BiffRecord::yestrformat(unsigned short xfIndex, CELLV* value, unsigned char* flag,
                              KvoCommon::KVRectT<float> rect, int scale) {
    UnicodeString text;
    const short result = showValue(xfIndex, *value, value->text, flag, rect, scale, text);
    value->text = std::move(text);
    return result;
}

short BiffRecord::showValue(unsigned short xfIndex, CELLV& value, const UnicodeString& text, unsigned char* flag,
                            KvoCommon::KVRectT<float> rect, int scale, UnicodeString& out) {
    const XlsXF* xf = globals_.findXF(xfIndex);
    const XlsFont* font = nullptr;
    const UnicodeString* format = &kNoFormat;  // no XF, or a format index without an entry: ""
    int32_t formatIndex = -1;
    if (xf) {
        font = globals_.findFont(xf->fontIndex);
        const auto found = globals_.numberFormats.find(xf->formatIndex);
        if (found != globals_.numberFormats.end()) {
            format = &found->second;
            formatIndex = xf->formatIndex;
        }
    }
    // A missing XF or font, or a font without a height, counts as the default 10-point font.
    const int32_t twips = font && font->height != 0 ? font->height : kDefaultFontTwips;
    formatEngine_.set1904(globals_.date1904 != 0 ? 1 : 0);
    formatEngine_.setLeapYear1900(1);
    const size_t slot = std::min<size_t>(xfIndex, globals_.xfRecords.size());
    std::unique_ptr<ParsedFormat> unshared;
    ParsedFormat* parsed = slot < cellFormats_.size() ? cellFormats_[slot] : nullptr;
    if (!parsed || !sameText(parsed->text, *format))
        parsed = &parseFormat(slot, formatIndex, *format, unshared);
    if (!value.isNumber())
        return formatEngine_.formatText(text, parsed->code, out, flag) ? 1 : 0;
    const float width = rect.right - rect.left;
    // The same width and font give the same characters: worked out again only when they change.
    if (!characters_.known || characters_.width != width || characters_.twips != twips) {
        const KVValue characters = KVValue(width) * KVValue(40) / KVValue(twips);
        characters_ = {true, width, twips, characters.getRealValue()};
    }
    // What fmtnum does, written straight into the result.
    formatEngine_.formatNumber(value.number, characters_.value, parsed->code, out, flag);
    KVValue widthValue(width);
    KVValue fontHeight(twips);
    const HookRun run(hookDepth_);
    if (hookDepth_ == 1) {
        // The alias is made again only when a hook changed it, or the text moved.
        UnicodeString& lent = parsed->lent;
        if (lent.getBuffer() != parsed->text.getBuffer() || lent.length() != parsed->text.length())
            lent.setTo(false, parsed->text.getBuffer(), parsed->text.length());
        adjustNum(xfIndex, &value, flag, scale, out, lent, widthValue, fontHeight);
    } else {
        // A hook that shows a cell itself: the format lent to the outer hook stays as it is.
        UnicodeString lent(false, parsed->text.getBuffer(), parsed->text.length());
        adjustNum(xfIndex, &value, flag, scale, out, lent, widthValue, fontHeight);
    }
    return 1;
}

BiffRecord::ParsedFormat& BiffRecord::parseFormat(size_t slot, int32_t index, const UnicodeString& format,
                                                  std::unique_ptr<ParsedFormat>& unshared) {
    const auto parse = [&format] { return ParsedFormat{format, KvoCommon::XlsFormatString::parse(format), {}}; };
    if (hookDepth_ > 0) {
        // A running hook's format aliases the caches, so they stay as they are: parsed for this call alone.
        unshared = std::make_unique<ParsedFormat>(parse());
        return *unshared;
    }
    auto found = parsedFormats_.find(index);
    if (found == parsedFormats_.end() || found->second.text != format)
        found = parsedFormats_.insert_or_assign(index, parse()).first;
    if (slot >= cellFormats_.size())
        cellFormats_.resize(slot + 1);
    cellFormats_[slot] = &found->second;
    return found->second;
}

void BiffRecord::adjustNum(unsigned short, CELLV*, unsigned char*, int, UnicodeString&, UnicodeString&, KVValue&,
                           KVValue&) {}

}  // namespace KvoGraphicVexum
