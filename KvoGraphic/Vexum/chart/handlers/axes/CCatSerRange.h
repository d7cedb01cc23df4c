#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "catserrange" element of a category or series axis: where the other axis crosses, the
// label and tick-mark spacing, and the axis's direction.
class CCatSerRange final : public CVexumBase {
public:
    CCatSerRange(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
