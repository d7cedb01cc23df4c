#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// AXISPARENT: an axis group with its place on the chart area, in percent of the area. It is
// a target of the secondary-axis resolver, which suppresses the secondary group of a chart with
// one series.
class CAxisParent final : public CVexumBase {
public:
    CAxisParent(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
