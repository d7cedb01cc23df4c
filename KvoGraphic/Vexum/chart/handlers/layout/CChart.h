#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The chart root over the CHART record: the chart area's position and size in points and the
// workbook's country. It is the target of the font, series and format resolvers, which give it
// one "font", "series" and "format" element each per index in use.
class CChart final : public CVexumBase {
public:
    CChart(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
