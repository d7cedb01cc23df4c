// Cell display text: a stored cell's value through the number-format engine.
#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsLimits.h"

#include <algorithm>
#include <bit>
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
const UnicodeString kGeneral(u"General");

// Whether text holds the length characters at chars. Compares four characters at a time: the
// first four, the last four (overlapping them in a text of up to eight) and any between. Format
// texts are short, and a call of memcmp costs more than the comparison.
inline bool sameText(const char16_t* chars, size_t length, const UnicodeString& text) {
    if (length != size_t(text.length()))
        return false;
    const char16_t* other = text.getBuffer();  // null only for a text of length 0
    if (length < 4) {
        for (size_t i = 0; i < length; ++i) {
            if (chars[i] != other[i])
                return false;
        }
        return true;
    }
    const auto sameFour = [chars, other](size_t at) {
        uint64_t p, q;
        std::memcpy(&p, chars + at, sizeof p);
        std::memcpy(&q, other + at, sizeof q);
        return p == q;
    };
    if (!sameFour(0) || !sameFour(length - 4))
        return false;
    for (size_t i = 4; i + 4 < length; i += 4) {
        if (!sameFour(i))
            return false;
    }
    return true;
}

bool isNumeric(int32_t type) {
    return type == XlsCell::kShortInteger || type == XlsCell::kInteger || type == XlsCell::kNumber;
}

// Makes value what KVValue(number) makes: for a lent value that its borrower changed.
template <class Number>
[[gnu::noinline, gnu::cold]] void makePlain(KVValue& value, Number number) {
    value = KVValue(number);
}

}  // namespace

// Made part of each getCellString, with showNumber: passing their many arguments costs more than
// their code.
[[gnu::always_inline]] inline UnicodeString BiffRecord::displayText(int32_t type, double number,
                                                                    const UnicodeString& text, uint16_t xfIndex,
                                                                    float width, unsigned char& flag, int scale,
                                                                    bool showZeros) {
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

UnicodeString BiffRecord::getCellString(const XlsCellStore& cells, const XlsCellStore::Entry& entry,
                                        KvoCommon::KVRectT<float> rect, unsigned char& flag, int scale,
                                        bool showZeros) {
    flag = 0;
    const UnicodeString& text = entry.type == XlsCell::kText ? cells.textOf(entry).text : kNoFormat;
    return displayText(entry.type, XlsCellStore::numberOf(entry), text, entry.xfIndex, rect.right - rect.left, flag,
                       scale, showZeros);
}

UnicodeString BiffRecord::getCellString(XlsPage* page, int row, int column, KvoCommon::KVRectT<float> rect,
                                        unsigned char& flag) {
    flag = 0;
    if (!page || !page->sheet || row < 0 || column < 0)
        return UnicodeString();
    const BiffSheetRecord& sheet = *page->sheet;
    const XlsRow* foundRow = sheet.rows.findRow(static_cast<uint32_t>(row));
    if (!foundRow)
        return UnicodeString();
    // Straight from the compact cell: no XlsCell is made.
    const XlsCellStore::Entry* entry = foundRow->cells.find(static_cast<uint32_t>(column));
    if (!entry)
        return UnicodeString();
    return getCellString(foundRow->cells, *entry, rect, flag, sheet.scale, sheet.displayZeros);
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

inline size_t BiffRecord::formatSlot(unsigned short xfIndex) const {
    return std::min<size_t>(xfIndex, globals_.xfRecords.size());
}

inline BiffRecord::ParsedFormat* BiffRecord::cachedFormat(size_t slot, int32_t formatIndex) const {
    if (slot >= cellFormats_.size())
        return nullptr;
    const CellFormat& known = cellFormats_[slot];
    if (known.revision != globals_.numberFormats.revision() || known.formatIndex != formatIndex ||
        !sameText(known.parsed->chars, known.parsed->length, *known.text))
        return nullptr;
    return known.parsed;
}

inline int32_t BiffRecord::fontTwips(const XlsXF* xf) const {
    // A missing XF or font, or a font without a height, counts as the default 10-point font.
    const XlsFont* font = xf ? globals_.findFont(xf->fontIndex) : nullptr;
    return font && font->height != 0 ? font->height : kDefaultFontTwips;
}

inline void BiffRecord::formatInto(double number, float width, int32_t twips, const KvoCommon::XlsFormatCode& code,
                                   unsigned char* flag, UnicodeString& out) {
    formatEngine_.set1904(globals_.date1904 != 0 ? 1 : 0);
    formatEngine_.setLeapYear1900(1);
    // The same width and font give the same characters: worked out again only when they change.
    const uint64_t key = uint64_t(std::bit_cast<uint32_t>(width)) << 32 | uint32_t(twips);
    if (characters_.key != key) [[unlikely]]
        rememberCharacters(width, twips);
    // What fmtnum does, written straight into the result.
    formatEngine_.formatNumber(number, characters_.value, code, out, flag);
}

[[gnu::noinline]] void BiffRecord::rememberCharacters(float width, int32_t twips) {
    const KVValue characters = KVValue(width) * KVValue(40) / KVValue(twips);
    characters_ = {uint64_t(std::bit_cast<uint32_t>(width)) << 32 | uint32_t(twips), characters.getRealValue()};
}

inline bool BiffRecord::showText(unsigned short xfIndex, const UnicodeString& text, unsigned char* flag,
                                 UnicodeString& out) {
    const XlsXF* xf = globals_.findXF(xfIndex);
    const ParsedFormat* parsed = cachedFormat(formatSlot(xfIndex), xf ? int32_t(xf->formatIndex) : -1);
    if (!parsed) [[unlikely]]
        return showTextResolving(xfIndex, xf, text, flag, out);
    return formatEngine_.formatText(text, parsed->code, out, flag);
}

[[gnu::noinline]] bool BiffRecord::showTextResolving(unsigned short xfIndex, const XlsXF* xf, const UnicodeString& text,
                                   unsigned char* flag, UnicodeString& out) {
    std::unique_ptr<ParsedFormat> unshared;
    const ParsedFormat& parsed = resolveFormat(formatSlot(xfIndex), xf ? int32_t(xf->formatIndex) : -1, unshared);
    return formatEngine_.formatText(text, parsed.code, out, flag);
}

[[gnu::always_inline]] inline void BiffRecord::showNumber(unsigned short xfIndex, double number, CELLV* value,
                                                          unsigned char* flag, float width, int scale,
                                                          UnicodeString& out) {
    const XlsXF* xf = globals_.findXF(xfIndex);
    ParsedFormat* parsed = cachedFormat(formatSlot(xfIndex), xf ? int32_t(xf->formatIndex) : -1);
    if (!parsed || hookDepth_ != 0) [[unlikely]]
        return showNumberResolving(xfIndex, xf, number, value, flag, width, scale, out);
    const int32_t twips = fontTwips(xf);
    formatInto(number, width, twips, parsed->code, flag, out);
    if (adjustNumDoesNothing())
        return;  // no override: nothing would see the hook's arguments
    // The hook gets the reader's own arguments, each made anew where the hook before changed it.
    if (!value) {
        value = &hookValue_;
        value->kind = CELLV::NUMBER;
        value->number = number;
        if (!value->text.isEmpty() || value->text.isBogus()) [[unlikely]]
            value->text = UnicodeString();
    }
    if (!hookWidth_.isPlain(width)) [[unlikely]]
        makePlain(hookWidth_, width);
    if (!hookFontHeight_.isPlain(twips)) [[unlikely]]
        makePlain(hookFontHeight_, twips);
    // The alias is made again only when a hook changed it, or the text moved.
    UnicodeString& lent = parsed->lent;
    if (lent.getBuffer() != parsed->chars || size_t(lent.length()) != parsed->length) [[unlikely]]
        lent.setTo(false, parsed->chars, int32_t(parsed->length));
    const HookRun run(hookDepth_);
    adjustNum(xfIndex, value, flag, scale, out, lent, hookWidth_, hookFontHeight_);
}

[[gnu::noinline]] void BiffRecord::showNumberResolving(unsigned short xfIndex, const XlsXF* xf, double number, CELLV* value,
                                     unsigned char* flag, float width, int scale, UnicodeString& out) {
    std::unique_ptr<ParsedFormat> unshared;
    const ParsedFormat& parsed = resolveFormat(formatSlot(xfIndex), xf ? int32_t(xf->formatIndex) : -1, unshared);
    const int32_t twips = fontTwips(xf);
    formatInto(number, width, twips, parsed.code, flag, out);
    // Arguments of this call's own, so that what a running hook holds stays as it is.
    CELLV own;
    if (!value) {
        own.kind = CELLV::NUMBER;
        own.number = number;
        value = &own;
    }
    UnicodeString lent(false, parsed.chars, int32_t(parsed.length));
    KVValue widthValue(width);
    KVValue fontHeight(twips);
    const HookRun run(hookDepth_);
    adjustNum(xfIndex, value, flag, scale, out, lent, widthValue, fontHeight);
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
    // "General" is what a code without sections shows, so it is not parsed.
    const auto parse = [text] {
        return ParsedFormat{*text, *text == kGeneral ? KvoCommon::XlsFormatCode() : KvoCommon::XlsFormatString::parse(*text),
                            {}, nullptr, 0};
    };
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
