#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "shape3dbar" element of a data format: the riser shape of 3-D bars, written only when
// the chart has a 3-D view.
class CShape3DBar final : public CVexumBase {
public:
    CShape3DBar(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
