#include "KvoGraphic/Vexum/chart/handlers/layout/CPos.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// The first four bytes (the modes of the corners) are not read.
constexpr RecordFields::Field kFields[] = {
    {"x1", F::kInt32, 4},
    {"y1", F::kInt32, 8},
    {"x2", F::kInt32, 12},
    {"y2", F::kInt32, 16},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CPos, "pos", 20, kFields)

}  // namespace Vexum
