/*
 * Reads bits 0 to 5 of the flags at offset 0 into one attribute each; a payload under 2 bytes
 * stores nothing, so no flag is then written.
 */
#include "KvoGraphic/Vexum/chart/handlers/formats/CAttachedLabel.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"fshowvalue", F::kFlag, 0, 0},    {"fshowpercent", F::kFlag, 0, 1}, {"fshowlabpct", F::kFlag, 0, 2},
    {"fsmoothedline", F::kFlag, 0, 3}, {"fshowlabel", F::kFlag, 0, 4},   {"fshowbubblesizes", F::kFlag, 0, 5},
};

}  // namespace

VEXUM_FIELD_TABLE_HANDLER(CAttachedLabel, "attachedlabel", 2, kFields)

}  // namespace Vexum
