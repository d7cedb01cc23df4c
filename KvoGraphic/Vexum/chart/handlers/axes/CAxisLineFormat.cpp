/*
 * Reads a single field through the shared kLineId table, passing 2 as the record's size.
 */
#include "KvoGraphic/Vexum/chart/handlers/axes/CAxisLineFormat.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAxisLineFormat, "axislineformat")

bool CAxisLineFormat::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, RecordFields::kLineId); }

}  // namespace Vexum
