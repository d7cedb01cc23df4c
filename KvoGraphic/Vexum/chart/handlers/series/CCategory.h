#pragma once
#include <utility>

#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesDataElement.h"

namespace Vexum {

// "category": the label of a data point; line breaks of a text label (the levels of a merged
// multi-level label) become "linebreak" and "seperator" elements.
class CCategory final : public CSeriesDataElement {
public:
    CCategory(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context, KvoGraphicVexum::XlsCell cell)
        : CSeriesDataElement(workbook, context, std::move(cell), "category", true) {}
};

}  // namespace Vexum
