#include "KvoGraphic/Vexum/chart/handlers/formats/CLegendXn.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// A payload shorter than the record's 4 bytes stores nothing, like a short record of any other element.
constexpr RecordFields::Field kFields[] = {
    {"iss", F::kU16, 0},
    {"fdeleted", F::kFlag, 2, 0},
    {"flabel", F::kFlag, 2, 1},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CLegendXn, "legendxn", 4, kFields)

}  // namespace Vexum
