#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "effect3d" element of a 3-D chart or chart group: rotation, elevation, perspective and
// depth. Its presence keeps the 3-D bar shapes of the chart.
class CEffect3D final : public CVexumBase {
public:
    CEffect3D(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
