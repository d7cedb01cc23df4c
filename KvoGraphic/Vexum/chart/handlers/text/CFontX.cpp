/*
 * Keeps a font index as "ifont" and registers with the font resolver, for which trigger builds the
 * matching font element. The index comes from the record or, without one, from setIfont.
 */
#include "KvoGraphic/Vexum/chart/handlers/text/CFontX.h"

#include "KvoGraphic/Vexum/chart/handlers/text/CFont.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

constexpr RecordFields::Field kFields[] = {
    {"ifont", RecordFields::kU16, 0},
};

}  // namespace

CFontX::CFontX(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "fontx") {
    context->addSource(kFontResolver, this);
    initHandler();
}

CFontX::CFontX(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(nullptr, workbook, context, "fontx") {
    // With no record there is nothing to parse, so initHandler is not called here.
    context->addSource(kFontResolver, this);
}

// Stored as unsigned short, the type in which trigger reads it back.
void CFontX::setIfont(uint16_t index) { getAttributes().set(static_cast<unsigned short>(index), "ifont"); }

std::unique_ptr<CVexumBase> CFontX::trigger() {
    unsigned short ifont = 0;
    getAttributes().get(ifont, "ifont");
    auto font = std::make_unique<CFont>();
    font->fill(ifont, *getWorkbook());
    return font;
}

bool CFontX::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
