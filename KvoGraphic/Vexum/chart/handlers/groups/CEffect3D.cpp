/*
 * Reads six signed words and four flag bits of the 3-D view, and registers the element as a source
 * of the 3-D shape resolver.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CEffect3D.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

// Bits 3 and 4 of the word at offset 12 are not read; f2dwalls is bit 5.
constexpr RecordFields::Field kFields[] = {
    {"anrot", F::kIntI16, 0},
    {"anelev", F::kIntI16, 2},
    {"pcdist", F::kIntI16, 4},
    {"pcheight", F::kIntI16, 6},
    {"pcdepth", F::kIntI16, 8},
    {"pcgap", F::kIntI16, 10},
    {"fperspective", F::kFlag, 12, 0},
    {"fcluster", F::kFlag, 12, 1},
    {"f3dscaling", F::kFlag, 12, 2},
    {"f2dwalls", F::kFlag, 12, 5},
};

}  // namespace

CEffect3D::CEffect3D(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "effect3d") {
    // CShape3DBar is the target of this resolver; without a source, the bar shapes of the chart
    // are not written.
    context->addSource(kShape3DResolver, this);
    initHandler();
}

bool CEffect3D::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 14, kFields); }

}  // namespace Vexum
