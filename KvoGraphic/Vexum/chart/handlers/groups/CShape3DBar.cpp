/*
 * Reads the bar shape as a mapped 16-bit value and registers the element as a target of the 3-D
 * shape resolver.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CShape3DBar.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"shape", F::kMapU16, 0},
};

}  // namespace

CShape3DBar::CShape3DBar(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "shape3dbar") {
    // The source is CEffect3D, whose presence in the chart decides whether this element is
    // written.
    context->addTarget(kShape3DResolver, this);
    initHandler();
}

bool CShape3DBar::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
