#pragma once
#include <memory>
#include <vector>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "axis" element: the axis kind, with its scale, tick marks, line formats and font as
// children. A number format of the axis (its IFMT record) becomes no child: the axis keeps the
// format's index as "ifmt" and offers itself to the format resolver, which gives the chart root
// one "format" element per index in use.
class CAxis final : public CVexumBase {
public:
    CAxis(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    // A "format" element of the axis's "ifmt" ("not found" when the axis has none).
    std::unique_ptr<CVexumBase> trigger() override;
    bool parse(const RecordNode::Record& record) override;
    // The children as the base makes them, except that each IFMT record is taken as above.
    bool createChildren(const RecordNode::Children& children) override;
};

}  // namespace Vexum
