#pragma once
#include <memory>
#include <string>
#include <vector>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "seriesformat" (SERIES): how a series is drawn, with its name. Its AI records are kept as
// linked data instead of becoming elements; as a source of the series resolver it makes the
// "series" element, filled with the data of the worksheet ranges the linked data names.
class CSeriesFormat final : public CVexumBase {
public:
    CSeriesFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    // The children by the registry under "seriesformat"; AI records go to splitLinkedReferences.
    bool createChildren(const RecordNode::Children& children) override;
    // A new "series" element with the data of the linked references; its index is the "yi" of
    // the last "dataformat" child (0 without one).
    std::unique_ptr<CVexumBase> trigger() override;

    // Adds the AI payload to the linked data: whole, or, when its formula is a reference list,
    // once per 3-D reference in it, each behind the payload's 8-byte head.
    void splitLinkedReferences(const RecordNode& ai);

    const std::vector<std::string>& getLinkedData() const { return linkedData_; }

private:
    std::vector<std::string> linkedData_;
};

}  // namespace Vexum
