#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "serauxtrend": the trend line of a series: regression kind, order, intercept and forecasts.
class CSerAuxTrend final : public CVexumBase {
public:
    CSerAuxTrend(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
