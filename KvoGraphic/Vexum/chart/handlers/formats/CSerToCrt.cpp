#include "KvoGraphic/Vexum/chart/handlers/formats/CSerToCrt.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"chartgroup", F::kU16, 0},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CSerToCrt, "sertocrt")

bool CSerToCrt::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
