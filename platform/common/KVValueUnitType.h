#pragma once
#include <string_view>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

// Unit of a KVValue or a length. Codes 6 to 12 and 29 are absolute lengths (Q is a quarter
// millimetre, a TeX point 1/72.27 inch); code 23 marks a keyword held as a shared name.
enum KVValueUnitType : int {
    KV_UNIT_NONE = 0,
    KV_UNIT_NUMBER = 1,
    KV_UNIT_PERCENT = 2,
    KV_UNIT_EM = 3,
    KV_UNIT_EX = 4,
    KV_UNIT_PX = 5,
    KV_UNIT_CM = 6,
    KV_UNIT_MM = 7,
    KV_UNIT_IN = 8,
    KV_UNIT_PT = 9,
    KV_UNIT_PC = 10,
    KV_UNIT_Q = 11,
    KV_UNIT_TEXPT = 12,
    KV_UNIT_IDENT = 23,
    KV_UNIT_TWIP = 29,
};

inline bool isAbsoluteLengthUnit(KVValueUnitType unit) {
    return (unit >= KV_UNIT_CM && unit <= KV_UNIT_TEXPT) || unit == KV_UNIT_TWIP;
}

// The suffix a number carries in text for a unit ("cm", "%"); empty for a plain number.
KVO_EXPORT const char16_t* getUnitSuffix(KVValueUnitType unit);
// The unit of a suffix (any letter case); KV_UNIT_NONE for a text that is no suffix.
KVO_EXPORT KVValueUnitType findUnitBySuffix(const icu::UnicodeString& suffix);
KVO_EXPORT KVValueUnitType findUnitBySuffix(std::u16string_view suffix);
KVO_EXPORT KVValueUnitType findUnitBySuffix(std::string_view suffix);

}  // namespace KvoCommon
