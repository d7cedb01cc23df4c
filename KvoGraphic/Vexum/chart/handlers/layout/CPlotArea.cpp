#include "KvoGraphic/Vexum/chart/handlers/layout/CPlotArea.h"

namespace Vexum {

CPlotArea::CPlotArea(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "plotarea") {
    initHandler();
}

}  // namespace Vexum
