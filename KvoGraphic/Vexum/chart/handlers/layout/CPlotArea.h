#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// PLOTAREA: the plot area of an axis group; an element without attributes.
class CPlotArea final : public CVexumBase {
public:
    CPlotArea(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
};

}  // namespace Vexum
