#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "serfmt": the line smoothing, bubble and shadow flags of a series.
class CSerFmt final : public CVexumBase {
public:
    CSerFmt(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
