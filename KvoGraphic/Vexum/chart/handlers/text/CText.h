#pragma once
#include <memory>
#include <vector>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "text": a title, axis label or data label: alignment, place in percent of the chart area,
// rotation, label position and flags. The number format of a linked value (from an AI child)
// is kept as "ifmt", and the text is then a source of the format resolver, whose "format"
// element of that index the chart root gets.
class CText final : public CVexumBase {
public:
    CText(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    // The "format" element of this text's "ifmt"; "not found" without one.
    std::unique_ptr<CVexumBase> trigger() override;
    bool parse(const RecordNode::Record& record) override;
    // AI children make no element but give the number format; the others are made as usual.
    bool createChildren(const RecordNode::Children& children) override;
};

}  // namespace Vexum
