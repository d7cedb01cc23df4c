#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "tick" element of an axis: tick-mark kinds, label position, label colour and rotation.
class CTick final : public CVexumBase {
public:
    CTick(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
