#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "boppopcustom" element of a bar-of-pie group with a custom split: the points of the
// second plot, as one bit per point written in hexadecimal.
class CBopPopCustom final : public CVexumBase {
public:
    CBopPopCustom(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
