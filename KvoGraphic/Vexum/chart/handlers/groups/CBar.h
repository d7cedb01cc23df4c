#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "bar" element of a bar or column chart group: overlap, gap, direction, stacking and
// shadow.
class CBar final : public CVexumBase {
public:
    CBar(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
