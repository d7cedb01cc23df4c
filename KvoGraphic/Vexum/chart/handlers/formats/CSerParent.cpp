#include "KvoGraphic/Vexum/chart/handlers/formats/CSerParent.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"series", F::kU16, 0},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CSerParent, "serparent")

bool CSerParent::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
