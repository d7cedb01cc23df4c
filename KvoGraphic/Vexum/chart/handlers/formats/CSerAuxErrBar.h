#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "serauxerrbar": the error bars of a series: direction, source of the amounts, end caps and value.
class CSerAuxErrBar final : public CVexumBase {
public:
    CSerAuxErrBar(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
