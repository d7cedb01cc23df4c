#include "common/KVValueUnitType.h"

#include <unicode/uchar.h>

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

}  // namespace

const char16_t* getUnitSuffix(KVValueUnitType unit) {
    for (const UnitSuffix& s : kSuffixes)
        if (s.unit == unit)
            return s.suffix;
    return u"";
}

KVValueUnitType findUnitBySuffix(const icu::UnicodeString& suffix) {
    for (const UnitSuffix& s : kSuffixes)
        if (suffix.caseCompare(icu::UnicodeString(s.suffix), U_FOLD_CASE_DEFAULT) == 0)
            return s.unit;
    return KV_UNIT_NONE;
}

}  // namespace KvoCommon
