#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/handlers/series/SeriesDataEntry.h"

namespace Vexum {

// "series": one series of the chart, made by the trigger of its "seriesformat" and adopted by the
// chart root. Its children are the series data. It carries, per kind of data, whether that data
// is left to the chart's cached values and which sheet its worksheet range lies on, and the
// merge pattern of its category labels.
class CSeries final : public CVexumBase {
public:
    enum DataKind { kCategories = 0, kValues = 1, kBubbleSizes = 2 };

    // Registers as a source of the secondary-axis resolver and a target of the pie-group resolver.
    CSeries(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);

    bool isFromCache(DataKind kind) const { return fromCache_[kind]; }
    void setFromCache(DataKind kind, bool fromCache) { fromCache_[kind] = fromCache; }
    uint16_t getSheet(DataKind kind) const { return sheet_[kind]; }
    void setSheet(DataKind kind, uint16_t sheet) { sheet_[kind] = sheet; }
    const std::string& getMergePattern() const { return mergePattern_; }
    void setMergePattern(const std::string& pattern) { mergePattern_ = pattern; }

    // Adds the cached data of the kinds left to the cache, point by point: "category", "value",
    // "value2". A kind whose cells in the row set are all blank is no longer left to the cache
    // and adds nothing. True.
    bool appendSeriesRows(const SeriesRowSet& rows);

private:
    std::array<bool, 3> fromCache_{};
    std::array<uint16_t, 3> sheet_{};
    std::string mergePattern_;
};

}  // namespace Vexum
