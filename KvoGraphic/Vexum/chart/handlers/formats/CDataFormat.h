#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "dataformat": the format of a series or of one of its data points: the point, the series and its order, with
// the line, area, marker and label formats as children.
class CDataFormat final : public CVexumBase {
public:
    CDataFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
