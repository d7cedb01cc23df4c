#include "KvoGraphic/Vexum/chart/handlers/groups/CDropBar.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"pcgap", F::kIntU16, 0},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CDropBar, "dropbar")

bool CDropBar::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
