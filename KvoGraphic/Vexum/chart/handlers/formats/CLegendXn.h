#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "legendxn": the legend entry of a series: which entry, whether it is deleted or a label; its text is a
// child.
class CLegendXn final : public CVexumBase {
public:
    CLegendXn(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
