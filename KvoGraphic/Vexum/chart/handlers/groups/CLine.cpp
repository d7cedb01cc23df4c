#include "KvoGraphic/Vexum/chart/handlers/groups/CLine.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"style", F::kMapU16, 0, 0, 2},
    {"fhasshadow", F::kFlag, 0, 2},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CLine, "line")

bool CLine::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
