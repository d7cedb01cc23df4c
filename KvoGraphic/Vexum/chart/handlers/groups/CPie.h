#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "pie" element of a pie or doughnut chart group: first slice angle, hole size, shadow and
// leader lines. A pie group keeps the pie formats of its points and marks the chart as holding a
// pie group.
class CPie final : public CVexumBase {
public:
    CPie(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
