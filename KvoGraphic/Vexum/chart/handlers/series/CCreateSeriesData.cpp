/*
 * Collects the cell records cached behind a chart into three maps keyed by (row, column), one per
 * kind of data, and turns them into one row set per column. parseSeriesData fills the maps and
 * then builds the row sets, so it has to run before appendToSeries, which passes them on to the
 * chart's series in order. Building appends to the row sets without clearing them, so an object
 * serves one parse.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/CCreateSeriesData.h"

#include <algorithm>

#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"

namespace Vexum {

using KvoGraphicVexum::XlsCell;

namespace {

using ChartRecord::kBlank, ChartRecord::kNumber, ChartRecord::kLabel, ChartRecord::kBoolErr;

// The text of a BOOLERR cell: a boolean when the error flag is 0, else an error code.
icu::UnicodeString boolErrText(uint8_t value, uint8_t isError) {
    // Any nonzero error flag makes the value an error code.
    if (!isError)
        return value == 1 ? u"TRUE" : u"FALSE";
    switch (value) {
    case 7:
        return u"#DIV/0!";
    case 15:
        return u"#VALUE!";
    case 23:
        return u"#REF!";
    case 29:
        return u"#NAME?";
    case 36:
        return u"#NUM!";
    case 42:
        return u"#N/A";
    // Code 0 and codes not listed above share this text.
    default:
        return u"#NULL!";
    }
}

}  // namespace

CCreateSeriesData::CCreateSeriesData(ConversionContext* context)
    : CVexumBase(nullptr, nullptr, context, "createseriesdata") {}

void CCreateSeriesData::parseSeriesData(RecordReader& reader) {
    // Both walks end at EOF or when the data runs out.
    uint32_t id = reader.nextRecordId();
    while (id != kSIIndex && id != kEof && !reader.atEnd())
        id = reader.nextRecordId();
    if (!reader.atEnd()) {
        // The record that ended the search is pushed back so that the loop below meets it again
        // and picks the map from it.
        reader.pushBackRecord();
        // Null until a SIINDEX with a known number is met; cell records before that are passed
        // over.
        CellMap* current = nullptr;
        std::string padded;  // the payload of a record cut short
        for (id = reader.nextRecordId(); id != kEof && !reader.atEnd(); id = reader.nextRecordId()) {
            if (id == kSIIndex) {
                const std::string_view payload = reader.readRecordBody(padded);
                switch (PayloadReader::getInstance().readU8(payload, 0)) {
                case 1:
                    current = &values_;
                    break;
                case 2:
                    current = &categories_;
                    break;
                case 3:
                    current = &bubbleSizes_;
                    break;
                default:
                    break;
                }
            } else if (current && (id == kLabel || id == kNumber || id == kBlank || id == kBoolErr)) {
                addCell(*current, id, reader.readRecordBody(padded));
            }
        }
    }
    buildRowSets();
}

void CCreateSeriesData::appendToSeries(const CVexumBase& root) const {
    size_t i = 0;
    // Series take rows into their own children; the root's list does not change on the way.
    for (const auto& child : root.childHandlers()) {
        if (i == rowSets_.size())
            return;
        // A child of another type uses up no row set, so i counts series, not children.
        if (auto* series = dynamic_cast<CSeries*>(child.get()))
            series->appendSeriesRows(rowSets_[i++]);
    }
}

void CCreateSeriesData::addCell(CellMap& map, uint32_t id, std::string_view payload) {
    const PayloadReader& read = PayloadReader::getInstance();
    XlsCell cell;
    switch (id) {
    case kLabel:
        if (payload.size() < 6)
            return;
        cell.type = XlsCell::kText;
        // The character count at 6 and, in bit 0 of the flags at 8, whether they are 16-bit.
        cell.text = read.readCharacters(payload, 9, read.readU16(payload, 6), (read.readU8(payload, 8) & 1) != 0);
        break;
    case kNumber:
        // A 6-byte cell head and an 8-byte double: any other size is dropped.
        if (payload.size() != 14)
            return;
        cell.type = XlsCell::kNumber;
        cell.numValue = read.readDouble(payload, 6);
        break;
    case kBlank:
        if (payload.size() < 6)
            return;
        // The cell keeps its default type but still gets a key, so it counts towards the extent of
        // the row sets.
        break;
    default:  // BOOLERR
        if (payload.size() < 8)
            return;
        cell.type = XlsCell::kText;
        cell.text = boolErrText(read.readU8(payload, 6), read.readU8(payload, 7));
        break;
    }
    // emplace keeps the first cell filed for a position; a later duplicate is ignored.
    map.emplace(CellKey(read.readU16(payload, 0), read.readU16(payload, 2)), std::move(cell));
}

// The extent covers all three maps, so the kinds stay aligned by position. Cells at (0, 0) and (4,
// 2) give 5 rows and 3 columns: three row sets of five entries, with fillers in the gaps.
void CCreateSeriesData::buildRowSets() {
    int32_t rows = 0;
    int32_t columns = 0;
    for (const CellMap* map : {&values_, &categories_, &bubbleSizes_}) {
        for (const auto& [key, cell] : *map) {
            rows = std::max(rows, key.first + 1);
            columns = std::max(columns, key.second + 1);
        }
    }
    columns = std::min(columns, kMaxSeriesDataSeries);
    // Dividing the entry limit by the columns keeps rows times columns within it. With no cells
    // columns is 0, and the test avoids a division by zero.
    rows = std::min({rows, kMaxSeriesDataPoints, columns ? kMaxSeriesDataEntries / columns : 0});
    const XlsCell filler;
    const auto cellAt = [&filler](const CellMap& map, int32_t row, int32_t column) -> const XlsCell& {
        const auto found = map.find(CellKey(row, column));
        return found == map.end() ? filler : found->second;
    };
    for (int32_t c = 0; c < columns; ++c) {
        SeriesRowSet& rowSet = rowSets_.emplace_back();
        rowSet.reserve(size_t(rows));
        for (int32_t r = 0; r < rows; ++r)
            rowSet.push_back({cellAt(categories_, r, c), cellAt(values_, r, c), cellAt(bubbleSizes_, r, c)});
    }
}

}  // namespace Vexum
