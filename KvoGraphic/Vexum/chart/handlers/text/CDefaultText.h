#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "defaulttext": which texts the TEXT record that follows it (its sibling) formats by default.
class CDefaultText final : public CVexumBase {
public:
    CDefaultText(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
