#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KvoGraphic/Vexum/chart/ChartRecordIds.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/RecordReader.h"
#include "KvoGraphic/Vexum/chart/handlers/series/SeriesDataEntry.h"

namespace Vexum {

// The cached chart values that follow a chart's records: cell records grouped by SIINDEX records
// (1 values, 2 categories, 3 bubble sizes), laid out as one row set per worksheet column, that
// is per series, with one entry per row, that is per data point. Never written.
class CCreateSeriesData final : public CVexumBase {
public:
    static constexpr uint32_t kSIIndex = ChartRecord::kSIIndex;
    static constexpr uint32_t kEof = ChartRecord::kEof;

    explicit CCreateSeriesData(ConversionContext* context);

    // Reads the cells from the reader's position (after the chart's END) up to EOF or the end of
    // the data, and builds the row sets. The extent is capped by kMaxSeriesDataSeries,
    // kMaxSeriesDataPoints and kMaxSeriesDataEntries.
    void parseSeriesData(RecordReader& reader);

    const std::vector<SeriesRowSet>& getRowSets() const { return rowSets_; }
    // Hands row set i to the i-th "series" child of the chart root, while row sets remain.
    void appendToSeries(const CVexumBase& root) const;

private:
    using CellKey = std::pair<int32_t, int32_t>;  // (row, column)
    using CellMap = std::map<CellKey, KvoGraphicVexum::XlsCell>;

    // Files the cell of a LABEL, NUMBER, BLANK or BOOLERR record in map.
    static void addCell(CellMap& map, uint32_t id, std::string_view payload);
    void buildRowSets();

    std::vector<SeriesRowSet> rowSets_;
    CellMap values_;
    CellMap categories_;
    CellMap bubbleSizes_;
};

}  // namespace Vexum
