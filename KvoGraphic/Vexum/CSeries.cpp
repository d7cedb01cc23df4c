/*
 * Builds a series node without a record; given a context, it registers as kSecondaryAxisResolver
 * source and kPieGroupResolver target.
 */
#include "KvoGraphic/Vexum/CSeries.h"

#include "KvoGraphic/Vexum/ConversionContext.h"

namespace Vexum {

CSeries::CSeries(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(nullptr, workbook, context, "series") {
    if (!context)
        return;
    context->addSource(kSecondaryAxisResolver, this);
    context->addTarget(kPieGroupResolver, this);
}

}  // namespace Vexum
