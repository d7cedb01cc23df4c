#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "lineformat": how a line is drawn: palette colour, pattern, weight and flags.
class CLineFormat final : public CVexumBase {
public:
    CLineFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
