#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "markerformat": how the markers of a line or scatter series are drawn.
class CMarkerFormat final : public CVexumBase {
public:
    CMarkerFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
