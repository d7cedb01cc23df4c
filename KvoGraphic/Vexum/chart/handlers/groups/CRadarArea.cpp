#include "KvoGraphic/Vexum/chart/handlers/groups/CRadarArea.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"frdraxlab", F::kByteBit, 0, 0},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CRadarArea, "radararea")

bool CRadarArea::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
