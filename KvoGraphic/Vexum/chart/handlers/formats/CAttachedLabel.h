#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "attachedlabel": which values the data labels of a series or point show.
class CAttachedLabel final : public CVexumBase {
public:
    CAttachedLabel(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
