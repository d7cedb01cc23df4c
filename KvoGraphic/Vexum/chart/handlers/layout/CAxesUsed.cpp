#include "KvoGraphic/Vexum/chart/handlers/layout/CAxesUsed.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"caxes", F::kMapU16, 0},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAxesUsed, "axesused")

bool CAxesUsed::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
