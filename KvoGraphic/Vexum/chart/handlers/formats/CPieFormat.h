#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "pieformat": how far a pie slice is pulled out, in percent. A target of the pie-format
// resolver, which drops the formats of 0 percent in a chart without pie groups.
class CPieFormat final : public CVexumBase {
public:
    CPieFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
