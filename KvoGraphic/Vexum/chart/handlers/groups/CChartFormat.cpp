/*
 * Reads one flag and one 16-bit number from the end of a 20-byte record; bytes 0 to 15 are
 * skipped.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CChartFormat.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"fvaried", F::kFlag, 16, 0},
    {"icrt", F::kU16, 18},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CChartFormat, "chartformat", 20, kFields)

}  // namespace Vexum
