#include "KvoGraphic/Vexum/chart/handlers/axes/CCatSerRange.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"catcross", F::kU16, 0},
    {"catlabel", F::kU16, 2},
    {"catmark", F::kU16, 4},
    {"fbetween", F::kFlag, 6, 0},
    {"fmaxcross", F::kFlag, 6, 1},
    {"freverse", F::kFlag, 6, 2},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CCatSerRange, "catserrange")

bool CCatSerRange::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 8, kFields); }

}  // namespace Vexum
