#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "scatter" element of a scatter or bubble chart group: bubble sizing and shadow.
class CScatter final : public CVexumBase {
public:
    CScatter(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
