#include "KvoGraphic/Vexum/chart/handlers/series/CSIIndex.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kFields[] = {{"numindex", RecordFields::kU32, 0}};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CSIIndex, "siindex")

bool CSIIndex::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 4, kFields); }

}  // namespace Vexum
