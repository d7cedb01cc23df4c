/*
 * Reads the frame kind as a mapped value and the two automatic layout flags from bits 0 and 1 at
 * offset 2.
 */
#include "KvoGraphic/Vexum/chart/handlers/layout/CFrame.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"frt", F::kMapU16, 0},
    {"fautosize", F::kFlag, 2, 0},
    {"fautoposition", F::kFlag, 2, 1},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CFrame, "frame", 4, kFields)

}  // namespace Vexum
