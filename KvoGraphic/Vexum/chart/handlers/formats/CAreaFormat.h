#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "areaformat": how an area is filled: foreground and background palette colours, pattern and flags.
class CAreaFormat final : public CVexumBase {
public:
    CAreaFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
