/*
 * Reads bits 0 to 2 of one flags word into an attribute each; a payload under 2 bytes stores
 * nothing.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CSerFmt.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"fsmoothedline", F::kFlag, 0, 0},
    {"f3dbubbles", F::kFlag, 0, 1},
    {"farshadow", F::kFlag, 0, 2},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CSerFmt, "serfmt", 2, kFields)

}  // namespace Vexum
