#pragma once
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "objectlink": what a text is attached to: the object kind and the series and point it names.
class CObjectLink final : public CVexumBase {
public:
    CObjectLink(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
