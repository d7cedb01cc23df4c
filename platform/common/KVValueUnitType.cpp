#include "common/KVValueUnitType.h"

namespace KvoCommon {

namespace {

struct UnitSuffix {
    KVValueUnitType unit;
    const char16_t* suffix;
};

constexpr UnitSuffix kSuffixes[] = {
    {KV_UNIT_PERCENT, u"%"}, {KV_UNIT_EM, u"em"}, {KV_UNIT_EX, u"ex"},   {KV_UNIT_PX, u"px"},
    {KV_UNIT_CM, u"cm"},     {KV_UNIT_MM, u"mm"}, {KV_UNIT_IN, u"in"},   {KV_UNIT_PT, u"pt"},
    {KV_UNIT_PC, u"pc"},     {KV_UNIT_Q, u"Q"},   {KV_UNIT_TEXPT, u"texpt"}, {KV_UNIT_TWIP, u"twip"},
};

// Whether text equals suffix, ASCII letters compared without regard to case. The same answer as
// full case folding: no other character folds to the letters of the suffixes (only U+212A and
// U+017F fold to ASCII letters, "k" and "s", and the ligatures U+FB00-FB06 to "f..." and "st").
bool equalsIgnoringAsciiCase(const icu::UnicodeString& text, const char16_t* suffix) {
    int32_t i = 0;
    for (; suffix[i] != 0; ++i) {
        if (i >= text.length())
            return false;
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        char16_t s = suffix[i];
        if (s >= u'A' && s <= u'Z')
            s = char16_t(s - u'A' + u'a');
        if (c != s)
            return false;
    }
    return i == text.length();
}

}  // namespace

const char16_t* getUnitSuffix(KVValueUnitType unit) {
    for (const UnitSuffix& s : kSuffixes)
        if (s.unit == unit)
            return s.suffix;
    return u"";
}

KVValueUnitType findUnitBySuffix(const icu::UnicodeString& suffix) {
    for (const UnitSuffix& s : kSuffixes)
        if (equalsIgnoringAsciiCase(suffix, s.suffix))
            return s.unit;
    return KV_UNIT_NONE;
}

}  // namespace KvoCommon
