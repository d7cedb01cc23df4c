/*
 * Describes the axcext payload as a table of named fields, which the handler macro at the end ties
 * to the class.
 */
#include "KvoGraphic/Vexum/chart/handlers/axes/CAxcExt.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The eight numbers fill bytes 0 to 15; the eight flags share offset 16 and differ only in their
// bit.
constexpr RecordFields::Field kFields[] = {
    {"catmin", F::kU16, 0},
    {"catmax", F::kU16, 2},
    {"catmajor", F::kU16, 4},
    {"dumajor", F::kU16, 6},
    {"catminor", F::kU16, 8},
    {"duminor", F::kU16, 10},
    {"dubase", F::kU16, 12},
    {"catcrossdate", F::kU16, 14},
    {"fautomin", F::kFlag, 16, 0},
    {"fautomax", F::kFlag, 16, 1},
    {"fautomajor", F::kFlag, 16, 2},
    {"fautominor", F::kFlag, 16, 3},
    {"fdateaxis", F::kFlag, 16, 4},
    {"fautobase", F::kFlag, 16, 5},
    {"fautocross", F::kFlag, 16, 6},
    {"fautodate", F::kFlag, 16, 7},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CAxcExt, "axcext", 18, kFields)

}  // namespace Vexum
