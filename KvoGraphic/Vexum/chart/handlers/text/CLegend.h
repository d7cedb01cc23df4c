#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "legend": the legend: its place and size in percent of the chart area, where it is docked, and flags.
class CLegend final : public CVexumBase {
public:
    CLegend(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
