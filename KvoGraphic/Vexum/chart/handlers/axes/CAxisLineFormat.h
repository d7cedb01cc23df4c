#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "axislineformat" element: which line of the axis (axis line, gridlines, walls) the
// line format after it draws.
class CAxisLineFormat final : public CVexumBase {
public:
    CAxisLineFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
