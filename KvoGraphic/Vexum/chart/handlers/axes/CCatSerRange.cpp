/*
 * Ties the catserrange payload to attribute names by offset.
 */
#include "KvoGraphic/Vexum/chart/handlers/axes/CCatSerRange.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// Three 16-bit numbers come first; the flags share offset 6, told apart by bit.
constexpr RecordFields::Field kFields[] = {
    {"catcross", F::kU16, 0},
    {"catlabel", F::kU16, 2},
    {"catmark", F::kU16, 4},
    {"fbetween", F::kFlag, 6, 0},
    {"fmaxcross", F::kFlag, 6, 1},
    {"freverse", F::kFlag, 6, 2},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CCatSerRange, "catserrange", 8, kFields)

}  // namespace Vexum
