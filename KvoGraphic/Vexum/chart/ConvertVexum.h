#pragma once
#include <ostream>

#include "KvoGraphic/Vexum/chart/VxmConvException.h"
#include "common/KvoExport.h"

namespace KvoGraphicVexum {

class BiffRecord;

// Converts one chart of a read workbook (after GetWorkbook) into a Vexum XML document written to
// out in one piece. sheet and chart count from 0; sheet -1 (all bits set) picks the first sheet
// that holds a chart. Throws VxmConvException (code 3 when the workbook holds no bytes for the
// chart or the bytes hold no CHART record); out then receives nothing. Other exceptions (memory,
// the common library) pass through.
KVO_EXPORT void convertVexum(BiffRecord& workbook, unsigned int sheet, unsigned int chart, std::ostream& out);

}  // namespace KvoGraphicVexum
