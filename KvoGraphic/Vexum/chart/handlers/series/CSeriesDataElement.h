#pragma once
#include <string_view>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/biff/XlsCell.h"

namespace Vexum {

// A data point of a series written from one cell: "category", "value" or "value2". A cell whose
// XF has a number format stores it as "ifmt" and makes the element a source of the format
// resolver.
class CSeriesDataElement : public CVexumBase {
public:
    // The "format" element of the stored "ifmt" ("not found" without one).
    std::unique_ptr<CVexumBase> trigger() override;
    // The element with the cell's value as content: a text (as text parts when the element
    // splits its texts at breaks), a 16- or 32-bit integer as an unsigned number, a double in the
    // converter's text; a blank writes none.
    void toXML(KvoCommon::KVNode& parent, KvoCommon::KVDocument& document) override;

    const KvoGraphicVexum::XlsCell& getCell() const { return cell_; }

protected:
    CSeriesDataElement(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context, KvoGraphicVexum::XlsCell cell,
                       std::string_view name, bool textAsParts);

private:
    KvoGraphicVexum::XlsCell cell_;
    bool textAsParts_;
};

}  // namespace Vexum
