#pragma once
#include <cstdint>
#include <memory>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "fontx": the index of the font that a text or axis uses. A source of the font resolver: the
// first handler of each index makes the "font" element of the chart root.
class CFontX final : public CVexumBase {
public:
    CFontX(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    // Without a record: the font of a rich-text run, whose index setIfont gives.
    CFontX(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    // Stores "ifont" unless it is set already.
    void setIfont(uint16_t index);

    // The "font" element of this handler's "ifont"; "not found" without one.
    std::unique_ptr<CVexumBase> trigger() override;
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
