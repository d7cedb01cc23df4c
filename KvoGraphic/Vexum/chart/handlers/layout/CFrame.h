#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// FRAME: the kind of frame around an element and whether it is sized and placed automatically.
class CFrame final : public CVexumBase {
public:
    CFrame(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
