#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// PLOTGROWTH: the scale of the plot area's growth in 16.16 fixed point, as stored.
class CPlotGrowth final : public CVexumBase {
public:
    CPlotGrowth(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
