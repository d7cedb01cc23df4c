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

// Whether text holds the length characters at chars. Compares four characters at a time, the last
// four overlapping the ones before: format texts are short, and a call of memcmp costs more than
// the comparison.
inline bool sameText(const char16_t* chars, size_t length, const UnicodeString& text) {
    if (length != size_t(text.length()))
        return false;
    const char16_t* other = text.getBuffer();
    const auto sameFour = [chars, other](size_t at) {
        uint64_t p, q;
        std::memcpy(&p, chars + at, sizeof p);
        std::memcpy(&q, other + at, sizeof q);
        return p == q;
    };
    if (length < 4) {
        for (size_t i = 0; i < length; ++i) {
            if (chars[i] != other[i])
                return false;
        }
        return true;
    }
    for (size_t i = 0; i + 4 < length; i += 4) {
        if (!sameFour(i))
            return false;
    }
    return sameFour(length - 4);
}

bool isNumeric(int32_t type) {
    return type == XlsCell::kShortInteger || type == XlsCell::kInteger || type == XlsCell::kNumber;
}

}  // namespace

inline UnicodeString BiffRecord::displayText(int32_t type, double number, const UnicodeString& text,
                                             uint16_t xfIndex, float width, unsigned char& flag, int scale,
                                             bool showZeros) {
    flag = 0;
    UnicodeString shown;
    if (type == XlsCell::kText)
        showText(xfIndex, text, &flag, shown);  // the text is read where the cell holds it, not copied
    else if (isNumeric(type) && (showZeros || number != 0.0))
        showNumber(xfIndex, number, nullptr, &flag, width, scale, shown);
    return shown;
}

UnicodeString BiffRecord::getCellString(const XlsCell* cell, KvoCommon::KVRectT<float> rect, unsigned char& flag,
                                        int scale, bool showZeros) {
    flag = 0;
    if (!cell)
        return UnicodeString();
    const double number = cell->type == XlsCell::kNumber ? cell->numValue : double(cell->intValue);
    return displayText(cell->type, number, cell->text, cell->xfIndex, rect.right - rect.left, flag, scale,
                       showZeros);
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
    const UnicodeString& text = entry->type == XlsCell::kText ? cells.textOf(*entry).text : kNoFormat;
    return displayText(entry->type, XlsCellStore::numberOf(*entry), text, entry->xfIndex, rect.right - rect.left,
                       flag, sheet.scale, sheet.displayZeros);
}

short BiffRecord::yestrformat(unsigned short xfIndex, CELLV* value, unsigned char* flag,
                              KvoCommon::KVRectT<float> rect, int scale) {
    UnicodeString text;
    short result = 1;
    if (value->isNumber())
        showNumber(xfIndex, value->number, value, flag, rect.right - rect.left, scale, text);
    else
        result = showText(xfIndex, value->text, flag, text) ? 1 : 0;
    value->text = std::move(text);
    return result;
}

inline BiffRecord::ParsedFormat& BiffRecord::cellFormat(unsigned short xfIndex, const XlsXF* xf,
                                                        std::unique_ptr<ParsedFormat>& unshared) {
    const size_t slot = std::min<size_t>(xfIndex, globals_.xfRecords.size());
    const int32_t formatIndex = xf ? int32_t(xf->formatIndex) : -1;
    if (slot < cellFormats_.size()) {
        const CellFormat& known = cellFormats_[slot];
        if (known.revision == globals_.numberFormats.revision() && known.formatIndex == formatIndex &&
            sameText(known.parsed->chars, known.parsed->length, *known.text))
            return *known.parsed;
    }
    return resolveFormat(slot, formatIndex, unshared);
}

inline bool BiffRecord::showText(unsigned short xfIndex, const UnicodeString& text, unsigned char* flag,
                          UnicodeString& out) {
    std::unique_ptr<ParsedFormat> unshared;
    const ParsedFormat& parsed = cellFormat(xfIndex, globals_.findXF(xfIndex), unshared);
    return formatEngine_.formatText(text, parsed.code, out, flag);
}

inline void BiffRecord::showNumber(unsigned short xfIndex, double number, CELLV* value, unsigned char* flag, float width,
                            int scale, UnicodeString& out) {
    const XlsXF* xf = globals_.findXF(xfIndex);
    std::unique_ptr<ParsedFormat> unshared;
    ParsedFormat& parsed = cellFormat(xfIndex, xf, unshared);
    // A missing XF or font, or a font without a height, counts as the default 10-point font.
    const XlsFont* font = xf ? globals_.findFont(xf->fontIndex) : nullptr;
    const int32_t twips = font && font->height != 0 ? font->height : kDefaultFontTwips;
    formatEngine_.set1904(globals_.date1904 != 0 ? 1 : 0);
    formatEngine_.setLeapYear1900(1);
    // The same width and font give the same characters: worked out again only when they change.
    if (!characters_.known || characters_.width != width || characters_.twips != twips) {
        const KVValue characters = KVValue(width) * KVValue(40) / KVValue(twips);
        characters_ = {true, width, twips, characters.getRealValue()};
    }
    // What fmtnum does, written straight into the result.
    formatEngine_.formatNumber(number, characters_.value, parsed.code, out, flag);
    const HookRun run(hookDepth_);
    if (hookDepth_ == 1) {
        // The reader's own arguments, each made anew where the hook before changed it.
        if (!value) {
            value = &hookValue_;
            value->kind = CELLV::NUMBER;
            value->number = number;
            if (!value->text.isEmpty() || value->text.isBogus())
                value->text = UnicodeString();
        }
        if (!hookWidth_.isPlain(width))
            hookWidth_ = KVValue(width);
        if (!hookFontHeight_.isPlain(twips))
            hookFontHeight_ = KVValue(twips);
        // The alias is made again only when a hook changed it, or the text moved.
        UnicodeString& lent = parsed.lent;
        if (lent.getBuffer() != parsed.chars || size_t(lent.length()) != parsed.length)
            lent.setTo(false, parsed.chars, int32_t(parsed.length));
        adjustNum(xfIndex, value, flag, scale, out, lent, hookWidth_, hookFontHeight_);
    } else {
        // A hook that shows a cell itself: what the outer hook holds stays as it is.
        CELLV own;
        if (!value) {
            own.kind = CELLV::NUMBER;
            own.number = number;
            value = &own;
        }
        UnicodeString lent(false, parsed.chars, int32_t(parsed.length));
        KVValue widthValue(width);
        KVValue fontHeight(twips);
        adjustNum(xfIndex, value, flag, scale, out, lent, widthValue, fontHeight);
    }
}

BiffRecord::ParsedFormat& BiffRecord::resolveFormat(size_t slot, int32_t formatIndex,
                                                    std::unique_ptr<ParsedFormat>& unshared) {
    // No XF, or a format index without an entry: the format "", kept under -1.
    const UnicodeString* text = &kNoFormat;
    int32_t key = -1;
    if (formatIndex >= 0) {
        const auto found = globals_.numberFormats.find(formatIndex);
        if (found != globals_.numberFormats.end()) {
            text = &found->second;
            key = formatIndex;
        }
    }
    const auto known = parsedFormats_.find(key);
    ParsedFormat* parsed = known != parsedFormats_.end() ? &known->second : nullptr;
    const bool current = parsed && sameText(parsed->chars, parsed->length, *text);
    const auto parse = [text] { return ParsedFormat{*text, KvoCommon::XlsFormatString::parse(*text), {}, nullptr, 0}; };
    // Where the text of a parsed format lies once the format is in place.
    const auto placed = [](ParsedFormat& format) {
        format.chars = format.text.getBuffer();
        format.length = size_t(format.text.length());
        return &format;
    };
    if (hookDepth_ > 0) {
        // A running hook's format aliases the caches, so they stay as they are.
        if (current)
            return *parsed;
        unshared = std::make_unique<ParsedFormat>(parse());
        return *placed(*unshared);
    }
    if (!current)
        parsed = placed(parsedFormats_.insert_or_assign(key, parse()).first->second);
    if (slot >= cellFormats_.size())
        cellFormats_.resize(slot + 1);
    cellFormats_[slot] = {globals_.numberFormats.revision(), formatIndex, text, parsed};
    return *parsed;
}

void BiffRecord::adjustNum(unsigned short, CELLV*, unsigned char*, int, UnicodeString&, UnicodeString&, KVValue&,
                           KVValue&) {}

}  // namespace KvoGraphicVexum
