#pragma once
#include <utility>

#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesDataElement.h"

namespace Vexum {

// "value": the value of a data point; a text is written unchanged.
class CValue final : public CSeriesDataElement {
public:
    CValue(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context, KvoGraphicVexum::XlsCell cell)
        : CSeriesDataElement(workbook, context, std::move(cell), "value", false) {}
};

}  // namespace Vexum
