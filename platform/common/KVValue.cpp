/*
 * Converts typed values to and from text, keeps named items inside them and multiplies, divides
 * and compares them. The payload variant decides the kind, and the accessors give a default when
 * it holds something else instead of throwing. Text is tried as a number first, then a colour,
 * then an existing shared name, and stays text if none fits. The open-parameter readers split
 * their input at separators, send each part's value through that same parse and collect the
 * results with setNamedItem.
 */
#include "common/KVValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/KVNameTable.h"
#include "common/KVTokenizer.h"

namespace KvoCommon {

namespace {

template <class Number>
UnicodeString numberText(Number n, KVValueUnitType unit) {
    char digits[32];
    // to_chars ignores the locale and writes the shortest digits that read back as the same
    // number. It adds no terminating zero, hence the explicit length below.
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    UnicodeString text(digits, static_cast<int32_t>(result.ptr - digits), US_INV);
    return text.append(UnicodeString(getUnitSuffix(unit)));
}

// Items "name=value" separated by "&" or ";"; a part without "=" or with an empty name is skipped.
KVValue parseOpenParameters(const UnicodeString& text) {
    KVValue result;
    // In "page=3&zoom=50" the first pass stops at 6, splits at the "=" at 4 and goes on at 7, past
    // the separator.
    for (int32_t pos = 0; pos < text.length();) {
        int32_t end = pos;
        while (end < text.length() && text[end] != u'&' && text[end] != u';')
            ++end;
        const UnicodeString part(text, pos, end - pos);
        if (const int32_t eq = part.indexOf(u'='); eq > 0) {
            UnicodeString key(part, 0, eq);
            key.trim();
            const KVValue value = KVValue::parse(UnicodeString(part, eq + 1));
            // A repeated name keeps its last value, and an empty one, as in "page=3&page=",
            // removes the earlier item. The test catches names of blanks only, which pass the
            // check on eq.
            if (!key.isEmpty())
                result.setNamedItem(KVNameTable::getSharedNameEnum(key), value);
        }
        pos = end + 1;
    }
    return result;
}

// No conversion takes place: 2cm times 3mm is 6cm.
KVValueUnitType productUnit(const KVValue& left, const KVValue& right) {
    return left.getUnit() == KV_UNIT_NUMBER ? right.getUnit() : left.getUnit();
}

}  // namespace

KVValueKind KVValue::getKind() const {
    // The variant's alternatives must stay in the order of KVValueKind, since the index is cast to
    // it. Items show as a kind only when there is no payload; a number with items is still a
    // number.
    if (payload_.index() == 0 && !items_.empty())
        return KV_VALUE_ITEMS;
    return static_cast<KVValueKind>(payload_.index());
}

bool KVValue::isNumber() const {
    const KVValueKind kind = getKind();
    return kind == KV_VALUE_INTEGER || kind == KV_VALUE_REAL;
}

double KVValue::number() const {
    if (const int32_t* i = std::get_if<int32_t>(&payload_))
        return *i;
    if (const float* f = std::get_if<float>(&payload_))
        return *f;
    return 0;
}

int32_t KVValue::getIntegerValue() const {
    if (const int32_t* i = std::get_if<int32_t>(&payload_))
        return *i;
    const double n = number();
    // clamp would let NaN through, and converting NaN or an out-of-range double to an integer is
    // undefined. A real of 3e9 gives 2147483647.
    if (std::isnan(n))
        return 0;
    return static_cast<int32_t>(std::clamp(n, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

float KVValue::getRealValue(KVValueUnitType unit) const {
    const float n = static_cast<float>(number());
    // The ratio of two lengths in points converts the number: 2.54cm asked for in inches is 72 /
    // 72 = 1. For a relative unit, or the default KV_UNIT_NONE, the number comes back as it
    // stands.
    if (unit != unit_ && isAbsoluteLengthUnit(unit) && isAbsoluteLengthUnit(unit_))
        return KVLength(n, unit_).getValue() / KVLength(1.0f, unit).getValue();
    return n;
}

KVLength KVValue::getLengthValue() const { return KVLength(static_cast<float>(number()), unit_); }

KVName KVValue::getName() const {
    const KVName* name = std::get_if<KVName>(&payload_);
    return name ? *name : KVName();
}

KVColor KVValue::getColor() const {
    const KVColor* color = std::get_if<KVColor>(&payload_);
    return color ? *color : KVColor();
}

KVRCObject* KVValue::getRCObject() const {
    const KVPtr<KVRCObject>* object = std::get_if<KVPtr<KVRCObject>>(&payload_);
    return object ? object->get() : nullptr;
}

const KVValue& KVValue::getNamedItem(const KVName& name) const {
    // The reference returned points into items_, so a later setNamedItem on this value can
    // invalidate it.
    for (const NamedItem& item : items_)
        if (item.name == name)
            return item.value;
    return NULL_VALUE;
}

void KVValue::setNamedItem(const KVName& name, const KVValue& value) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const NamedItem& item) { return item.name == name; });
    // Empty values are never stored, so an empty result from getNamedItem means the name is
    // absent. A value that holds only items is not empty and is kept.
    if (value.isEmpty()) {
        if (it != items_.end())
            items_.erase(it);
    } else if (it != items_.end()) {
        it->value = value;
    } else {
        items_.push_back({name, value});
    }
}

UnicodeString KVValue::toString() const {
    switch (getKind()) {
    case KV_VALUE_INTEGER: return numberText(std::get<int32_t>(payload_), unit_);
    case KV_VALUE_REAL: return numberText(std::get<float>(payload_), unit_);
    case KV_VALUE_NAME: return std::get<KVName>(payload_).toString();
    case KV_VALUE_TEXT: return std::get<UnicodeString>(payload_);
    case KV_VALUE_COLOR: return std::get<KVColor>(payload_).toString();
    default: return UnicodeString();
    }
}

KVValue KVValue::parse(const UnicodeString& text) {
    // Text that begins and ends with visible ASCII has nothing to trim and is read as it stands.
    const auto visibleAscii = [](char16_t c) { return c > u' ' && c < 0x7F; };
    UnicodeString trimmed(text);
    if (text.isEmpty() || !visibleAscii(text[0]) || !visibleAscii(text[text.length() - 1]))
        trimmed.trim();
    if (trimmed.isEmpty())
        return KVValue();
    KVTokenizer tokenizer(trimmed);
    // The number must use up the whole text; one followed by other characters falls through to the
    // later readings.
    if (KVValue number = tokenizer.nextTokenValueExp(); !number.isEmpty() && tokenizer.getPosition() == trimmed.length())
        return number;
    if (const std::optional<KVColor> color = KVColor::fromHex(trimmed))
        return KVValue(*color);
    // Only names that exist already: parsing untrusted text must not grow the name table.
    if (const KVName name = KVNameTable::findSharedName(trimmed); !name.isEmpty())
        return KVValue(name);
    return KVValue(trimmed);
}

KVValue KVValue::parse(std::string_view utf8) {
    // Text that begins and ends with visible ASCII has nothing to trim; when it is a number
    // whole, its bytes are that number's characters. Any other text is read as UTF-16.
    const auto visibleAscii = [](char c) { return c > ' ' && c < 0x7F; };
    if (!utf8.empty() && visibleAscii(utf8.front()) && visibleAscii(utf8.back())) {
        if (NumberToken token = scanNumberToken(utf8, 0);
            !token.value.isEmpty() && token.next == static_cast<int32_t>(utf8.size()))
            return std::move(token.value);
    }
    return parse(UnicodeString::fromUTF8(utf8));
}

KVValue KVValue::parsePDFOpenParameters(const UnicodeString& name) {
    // The first "#" counts: in "x.pdf#page=3" it is at 5 and the parameters start at 6.
    const int32_t hash = name.indexOf(u'#');
    return hash < 0 ? KVValue() : parseOpenParameters(UnicodeString(name, hash + 1));
}

KVValue KVValue::parseExcelOpenParameters(const UnicodeString& fragment) {
    return parseOpenParameters(fragment.startsWith(u"#") ? UnicodeString(fragment, 1) : fragment);
}

KVValue KVValue::operator*(const KVValue& other) const {
    if (!isNumber() || !other.isNumber())
        return KVValue();
    if (getKind() == KV_VALUE_INTEGER && other.getKind() == KV_VALUE_INTEGER) {
        // The 64-bit product cannot overflow. 65536 * 32768 is one above the 32-bit maximum, so it
        // becomes a real.
        const int64_t product = int64_t(std::get<int32_t>(payload_)) * std::get<int32_t>(other.payload_);
        if (product >= std::numeric_limits<int32_t>::min() && product <= std::numeric_limits<int32_t>::max())
            return KVValue(static_cast<int32_t>(product), productUnit(*this, other));
    }
    return KVValue(number() * other.number(), productUnit(*this, other));
}

KVValue KVValue::operator/(const KVValue& other) const {
    if (!isNumber() || !other.isNumber())
        return KVValue();
    // Two integers divide as doubles, so 7 / 2 is 3.5.
    return KVValue(number() / other.number(), productUnit(*this, other));
}

bool KVValue::operator==(const KVValue& other) const {
    // Nothing is normalised: integer 2 differs from real 2, 1in from 72pt, and the same items
    // added in another order compare unequal.
    return unit_ == other.unit_ && payload_ == other.payload_ && items_ == other.items_;
}

}  // namespace KvoCommon
