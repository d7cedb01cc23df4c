/*
 * Reads the fill and shading flags from bits 0 and 1 of one word; a payload under 2 bytes stores
 * nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CSurface.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"ffillsurface", F::kFlag, 0, 0},
    {"f3dphongshade", F::kFlag, 0, 1},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSurface, "surface", 2, kFields)

}  // namespace Vexum
