#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// SHTPROPS: whether the plot area was sized by hand and is always sized automatically.
class CShtProps final : public CVexumBase {
public:
    CShtProps(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
