#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "valuerange" element of a value axis: its scale limits, units and crossing point, and
// which of them are automatic.
class CValueRange final : public CVexumBase {
public:
    CValueRange(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
