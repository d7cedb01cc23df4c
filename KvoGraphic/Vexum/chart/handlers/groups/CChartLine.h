#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "chartline" element of a chart group: which lines (drop, high-low, series, leader) the
// line format after it draws.
class CChartLine final : public CVexumBase {
public:
    CChartLine(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
