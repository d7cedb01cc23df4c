#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "chartformat" element of a chart group: whether points vary in colour, and the group's
// drawing order.
class CChartFormat final : public CVexumBase {
public:
    CChartFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
