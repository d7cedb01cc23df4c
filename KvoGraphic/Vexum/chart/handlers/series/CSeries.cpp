/*
 * Registers the series with two resolvers and turns cached rows into its child elements. The
 * from-cache flags, set beforehand, decide which kinds of data appendSeriesRows adds.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"

#include <algorithm>

#include "KvoGraphic/Vexum/chart/handlers/series/CCategory.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CValue.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CValue2.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"

namespace Vexum {

CSeries::CSeries(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(nullptr, workbook, context, "series") {
    // Without a context there is no resolver to register with.
    if (!context)
        return;
    context->addSource(kSecondaryAxisResolver, this);
    context->addTarget(kPieGroupResolver, this);
}

bool CSeries::appendSeriesRows(const SeriesRowSet& rows) {
    using KvoGraphicVexum::XlsCell;
    // The order must match DataKind, because kind indexes both this array and fromCache_.
    constexpr XlsCell SeriesDataEntry::*kCells[] = {&SeriesDataEntry::category, &SeriesDataEntry::value,
                                                     &SeriesDataEntry::bubbleSize};
    // One cell that is not blank keeps the flag, and the blanks of that kind are then added too,
    // holding their points' places. An empty row set counts as all blank.
    for (int kind = 0; kind < 3; ++kind)
        if (fromCache_[kind] && std::all_of(rows.begin(), rows.end(), [&](const SeriesDataEntry& entry) {
                return (entry.*kCells[kind]).type == XlsCell::kBlank;
            }))
            fromCache_[kind] = false;
    // Each cached cell taken is one of the chart's data cells.
    const auto take = [this](bool fromCache) { return fromCache && (!getContext() || getContext()->takeDataCell()); };
    // A kind not left to the cache takes nothing from the budget; once the budget refuses a cell,
    // its element is left out.
    for (const SeriesDataEntry& entry : rows) {
        if (take(fromCache_[kCategories]))
            addChild(std::make_unique<CCategory>(getWorkbook(), getContext(), entry.category));
        if (take(fromCache_[kValues]))
            addChild(std::make_unique<CValue>(getWorkbook(), getContext(), entry.value));
        if (take(fromCache_[kBubbleSizes]))
            addChild(std::make_unique<CValue2>(getWorkbook(), getContext(), entry.bubbleSize));
    }
    return true;
}

}  // namespace Vexum
