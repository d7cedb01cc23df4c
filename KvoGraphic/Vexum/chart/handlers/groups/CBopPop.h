#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "boppop" element of a pie-of-pie or bar-of-pie chart group: the second plot's kind, split
// and size. Like a pie group, it keeps the pie formats of its points.
class CBopPop final : public CVexumBase {
public:
    CBopPop(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
