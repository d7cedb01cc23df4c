#pragma once
#include <memory>
#include <cstdint>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// The "format" element: one number format of the workbook, by index and text. Made from the
// IFMT record of a text, or without a record for the format resolver by the trigger of an axis
// or a text.
class CFormat final : public CVexumBase {
public:
    CFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    CFormat(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    // The format element of an element that keeps its number-format index as "ifmt" (0 when it has
    // none), with that element's workbook and context: what such an element's trigger gives.
    static std::unique_ptr<CFormat> forFormatIndexOf(const CVexumBase& owner);

    // Stores the index and the workbook's format text of it.
    void setIndex(uint16_t index);
    bool parse(const RecordNode::Record& record) override;
};

}  // namespace Vexum
