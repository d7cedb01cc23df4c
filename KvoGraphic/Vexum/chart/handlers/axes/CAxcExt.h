#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "axcext" element of a category axis: its limits and units on a date axis, and which
// of them are automatic.
class CAxcExt final : public CVexumBase {
public:
    CAxcExt(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
