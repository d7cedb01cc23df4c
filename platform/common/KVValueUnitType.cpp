#include "common/KVValueUnitType.h"

namespace KvoCommon {

namespace {

struct UnitSuffix {
    KVValueUnitType unit;
    std::u16string_view suffix;
};

constexpr UnitSuffix kSuffixes[] = {
    {KV_UNIT_PERCENT, u"%"}, {KV_UNIT_EM, u"em"}, {KV_UNIT_EX, u"ex"},   {KV_UNIT_PX, u"px"},
    {KV_UNIT_CM, u"cm"},     {KV_UNIT_MM, u"mm"}, {KV_UNIT_IN, u"in"},   {KV_UNIT_PT, u"pt"},
    {KV_UNIT_PC, u"pc"},     {KV_UNIT_Q, u"Q"},   {KV_UNIT_TEXPT, u"texpt"}, {KV_UNIT_TWIP, u"twip"},
};

// Whether text equals suffix, ASCII letters compared without regard to case. The same answer as
// full case folding: no other character folds to the letters of the suffixes (only U+212A and
// U+017F fold to ASCII letters, "k" and "s", and the ligatures U+FB00-FB06 to "f..." and "st").
template <class Char>
bool equalsIgnoringAsciiCase(std::basic_string_view<Char> text, std::u16string_view suffix) {
    if (text.size() != suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char16_t c = static_cast<char16_t>(text[i]);
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        char16_t s = suffix[i];
        if (s >= u'A' && s <= u'Z')
            s = char16_t(s - u'A' + u'a');
        if (c != s)
            return false;
    }
    return true;
}

template <class Char>
KVValueUnitType unitOf(std::basic_string_view<Char> suffix) {
    for (const UnitSuffix& s : kSuffixes)
        if (equalsIgnoringAsciiCase(suffix, s.suffix))
            return s.unit;
    return KV_UNIT_NONE;
}

}  // namespace

const char16_t* getUnitSuffix(KVValueUnitType unit) {
    for (const UnitSuffix& s : kSuffixes)
        if (s.unit == unit)
            return s.suffix.data();
    return u"";
}

KVValueUnitType findUnitBySuffix(const icu::UnicodeString& suffix) {
    return unitOf(std::u16string_view(suffix.getBuffer(), static_cast<size_t>(suffix.length())));
}

KVValueUnitType findUnitBySuffix(std::u16string_view suffix) { return unitOf(suffix); }

KVValueUnitType findUnitBySuffix(std::string_view suffix) { return unitOf(suffix); }

}  // namespace KvoCommon
