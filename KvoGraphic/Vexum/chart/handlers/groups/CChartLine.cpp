/*
 * Reads the record with the shared table RecordFields::kLineId, so this element has no field table
 * of its own.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CChartLine.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CChartLine, "chartline")

bool CChartLine::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, RecordFields::kLineId); }

}  // namespace Vexum
