#pragma once
#include <utility>

#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesDataElement.h"

namespace Vexum {

// "value2": the bubble size of a data point; a text is written unchanged.
class CValue2 final : public CSeriesDataElement {
public:
    CValue2(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context, KvoGraphicVexum::XlsCell cell)
        : CSeriesDataElement(workbook, context, std::move(cell), "value2", false) {}
};

}  // namespace Vexum
