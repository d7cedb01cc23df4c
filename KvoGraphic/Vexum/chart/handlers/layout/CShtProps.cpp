#include "KvoGraphic/Vexum/chart/handlers/layout/CShtProps.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"fmanplotarea", F::kFlag, 0, 3},
    {"falwaysautoplotarea", F::kFlag, 0, 4},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CShtProps, "shtprops")

bool CShtProps::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 3, kFields); }

}  // namespace Vexum
