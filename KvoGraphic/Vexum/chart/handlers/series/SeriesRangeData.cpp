/*
 * Fills a series with the worksheet cells its linked references name. buildRangeSeriesData sorts
 * the references by kind, sets the sheet, cache flag and merge pattern on the series, and then
 * calls one reader per kind; the readers depend on those settings, so they must come first. The
 * readers go through walkArea, which limits each walk and takes the cells read from the budget in
 * the context. The resulting cells become child elements point by point.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/SeriesRangeData.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CCategory.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CTArea3D.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CValue.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CValue2.h"
#include "KvoGraphic/Vexum/chart/handlers/series/MergePatternChooser.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"

namespace Vexum {

using KvoGraphicVexum::XlsCell;
using Cells = std::vector<XlsCell>;

namespace {

constexpr size_t kMinLinkedData = 11;  // the AI head and a reference token's id and sheet index
constexpr size_t kFormulaOffset = 8;

// Both markers must match: a blank cell that has a position is not missing.
bool isMissing(const XlsCell& cell) { return cell.row == 0xFFFF && cell.column == 0xFFFF; }

// The worksheet cell at row, column of sheet.
WorksheetCell cellAt(const CSeries& series, uint16_t sheet, uint32_t row, uint32_t column) {
    // Without a workbook or a stored row the result is an empty WorksheetCell, which callers treat
    // as a missing cell.
    const KvoGraphicVexum::XlsCellStore* cells = series.getWorkbook() ? series.getWorkbook()->getRowCells(sheet, row) : nullptr;
    if (!cells || column > 0xFFFF)
        return {};
    return {cells, cells->find(column)};
}

// The cells that one walk of an area may visit at most.
int32_t walkBudget(const ConversionContext* context) {
    return context ? std::min(kMaxSeriesDataPoints, context->getDataCellsLeft()) : kMaxSeriesDataPoints;
}

// The cells that walkArea visits over an area: its cells, at most the walk's budget.
size_t walkedCells(const ConversionContext* context, const CTArea3D& area) {
    // Reversed bounds count as 0. The 64-bit result matters for the product: 65536 rows by 65536
    // columns is 4294967296, one more than 32 bits hold.
    const auto span = [](uint32_t first, uint32_t last) { return last < first ? 0 : uint64_t(last - first) + 1; };
    // A negative budget is raised to 0 first, since the cast would otherwise turn it into a huge
    // size.
    return size_t(std::min<uint64_t>(span(area.firstRow, area.lastRow) * span(area.firstColumn, area.lastColumn),
                                     uint64_t(std::max(walkBudget(context), 0))));
}

// Visits the area's (row, column) pairs in the order outer x inner, outer ascending, inner
// ascending within it, at most kMaxSeriesDataPoints and at most the chart's data cells left; a
// walk that reads cells (spend) takes each from the chart's budget. visit gets the pair and
// whether it is the first of its outer line (called as visit(outer, inner, lineStart)).
template <class Visit>
void walkArea(ConversionContext* context, bool spend, uint32_t outerFirst, uint32_t outerLast, uint32_t innerFirst,
              uint32_t innerLast, const Visit& visit) {
    int32_t budget = walkBudget(context);
    // Reversed bounds leave a loop without a pass, so nothing is visited.
    for (uint32_t outer = outerFirst; outer <= outerLast; ++outer)
        for (uint32_t inner = innerFirst; inner <= innerLast; ++inner) {
            // The walk's own limit is tested first, so a walk that has reached it takes no further
            // cell from the chart's budget.
            if (budget-- == 0 || (spend && context && !context->takeDataCell()))
                return;
            visit(outer, inner, inner == innerFirst);
        }
}

// Reads the area row by row. A kind left to the cache gives no cells here.
Cells readAreaCells(const CSeries& series, CSeries::DataKind kind, const std::string& tokens) {
    Cells cells;
    if (tokens.empty() || series.isFromCache(kind))
        return cells;
    const CTArea3D area(tokens);
    // Computed before the walk, which lowers the budget this size depends on.
    cells.reserve(walkedCells(series.getContext(), area));
    walkArea(series.getContext(), true, area.firstRow, area.lastRow, area.firstColumn, area.lastColumn,
             [&](uint32_t row, uint32_t column, bool) { cells.push_back(cellAt(series, series.getSheet(kind), row, column).cell()); });
    return cells;
}

// Gaps between cells stay, because a cell's index in the list is its point's index.
void dropTrailingMissing(Cells& cells) {
    while (!cells.empty() && isMissing(cells.back()))
        cells.pop_back();
}

}  // namespace

Cells readValueCells(CSeries& series, const std::string& tokens) {
    Cells cells = readAreaCells(series, CSeries::kValues, tokens);
    dropTrailingMissing(cells);
    return cells;
}

// Missing cells at the end stay, unlike for the values, so a range with at least one visited cell
// counts as having data.
Cells readBubbleCells(CSeries& series, const std::string& tokens) {
    return readAreaCells(series, CSeries::kBubbleSizes, tokens);
}

Cells readCategoryCells(CSeries& series, const std::string& tokens) {
    Cells cells;
    if (tokens.empty() || series.isFromCache(CSeries::kCategories))
        return cells;
    const CTArea3D area(tokens);
    const uint16_t sheet = series.getSheet(CSeries::kCategories);
    const std::string& pattern = series.getMergePattern();
    const bool rowMerge = pattern == MergePatternChooser::kRowMerge;
    // Without a merge pattern there are no category cells.
    if (!rowMerge && pattern != MergePatternChooser::kColumnMerge)
        return cells;
    // An area one line deep needs no merging. If it also holds no text, its cells are copied as
    // they are and numbers stay numbers; a single text cell turns the whole range into merged
    // labels.
    bool keepCells = rowMerge ? area.firstRow == area.lastRow : area.firstColumn == area.lastColumn;
    // This walk only looks at types and does not spend, since the walk below takes the same cells
    // from the budget.
    if (keepCells)
        walkArea(series.getContext(), false, area.firstRow, area.lastRow, area.firstColumn, area.lastColumn,
                 [&](uint32_t row, uint32_t column, bool) {
                     if (cellAt(series, sheet, row, column).type() == XlsCell::kText)
                         keepCells = false;
                 });
    // A row merge makes one label per column from its rows, a column merge one per row; the
    // merged texts of all the chart's labels share one budget.
    int64_t unbounded = kMaxMergedLabelText;
    // A reference, so that what is subtracted below also lowers the context's counter for later
    // labels.
    int64_t& textBudget = series.getContext() ? series.getContext()->getMergedTextLeft() : unbounded;
    const auto merge = [&](uint32_t outer, uint32_t inner, bool lineStart) {
        // The first cell of a line opens its label, so cells.back() exists for the rest of that
        // line.
        if (lineStart) {
            XlsCell& merged = cells.emplace_back();
            merged.type = XlsCell::kText;
        }
        // In a row merge the outer loop runs over columns, so the pair is swapped back to (row,
        // column).
        const WorksheetCell cell = rowMerge ? cellAt(series, sheet, inner, outer) : cellAt(series, sheet, outer, inner);
        if (keepCells)
            cells.back() = cell.cell();
        else if (textBudget > 0) {
            // The growth of the label is charged after the fact, so the last text may overdraw the
            // budget. After that labels are still opened but get no more text, which keeps them
            // aligned with their points.
            const int32_t before = cells.back().text.length();
            prependDisplayText(series, cells.back(), cell);
            textBudget -= cells.back().text.length() - before;
        }
    };
    if (rowMerge)
        walkArea(series.getContext(), true, area.firstColumn, area.lastColumn, area.firstRow, area.lastRow, merge);
    else
        walkArea(series.getContext(), true, area.firstRow, area.lastRow, area.firstColumn, area.lastColumn, merge);
    // Merged labels never get a row or column, so they would all look missing and be dropped here.
    if (keepCells)
        dropTrailingMissing(cells);
    return cells;
}

// Puts the cell's text and a line break before what is already there, so the cell visited last
// comes first. Visiting "2024" and then "Q1" gives "2024\r\n" and then "Q1\r\n2024\r\n". A missing
// cell still adds its line break, which keeps the levels countable.
void prependDisplayText(CSeries& series, XlsCell& merged, const WorksheetCell& cell) {
    if (!series.getWorkbook())
        return;
    // A missing cell shows no text.
    unsigned char flag = 0;
    icu::UnicodeString text =
        cell.entry ? series.getWorkbook()->getCellString(*cell.row, *cell.entry, {0, 0, 1000, 1000}, flag, 0, true)
                   : icu::UnicodeString();
    text.append(u"\r\n", 2).append(merged.text);
    merged.text = std::move(text);
}

void buildRangeSeriesData(CSeries& series, uint16_t seriesIndex, const std::vector<std::string>& linkedData) {
    series.getAttributes().set(static_cast<unsigned short>(seriesIndex), "yi");
    const PayloadReader& read = PayloadReader::getInstance();
    KvoGraphicVexum::BiffRecord* workbook = series.getWorkbook();
    std::vector<std::string> tokens[3];  // per kind, in list order
    for (const std::string& entry : linkedData) {
        // Without a workbook every entry is skipped, and all kinds end up left to the cache.
        if (entry.size() < kMinLinkedData || !workbook)
            continue;
        const uint8_t id = read.readU8(entry, 0);
        // Only a 3-D reference token gives a range; any other formula (a defined name among
        // them) gives no range data.
        if (id < 1 || id > 3 || !CTArea3D::isReferenceToken(read.readU8(entry, kFormulaOffset)))
            continue;
        // The sheet index follows the token id at offset 8.
        uint16_t index = read.readU16(entry, 9);
        const KvoGraphicVexum::XlsXTI* sheet = nullptr;
        workbook->getExternSheetRecord(index, &sheet);
        // A first sheet of 0xFFFF names no sheet, so the next entry is tried.
        if (sheet && sheet->firstSheet == 0xFFFF)
            workbook->getExternSheetRecord(uint16_t(index + 1), &sheet);
        if (!sheet)
            continue;
        // The ids do not follow DataKind's order: 1 is values, 2 categories and 3 bubble sizes.
        const auto kind = id == 1 ? CSeries::kValues : id == 2 ? CSeries::kCategories : CSeries::kBubbleSizes;
        // Cutting off the head puts the token id at offset 0, where CTArea3D expects it.
        tokens[kind].push_back(entry.substr(kFormulaOffset));
        series.setSheet(kind, sheet->firstSheet);
        // A supbook record that is not empty leaves the kind to the cache, and its reader then
        // returns nothing.
        series.setFromCache(kind, !workbook->getSupbookRecord(sheet->supbookIndex).isEmpty());
    }
    // Lives outside the lambda because the lambda returns a reference to it.
    const std::string none;
    const auto last = [&tokens, &none](CSeries::DataKind kind) -> const std::string& {
        return tokens[kind].empty() ? none : tokens[kind].back();
    };
    // Has to come before the readers run, as readCategoryCells goes by this pattern.
    series.setMergePattern(
        MergePatternChooser::chooseMergePattern(last(CSeries::kCategories), last(CSeries::kValues), series.getContext()));

    Cells cells[3];
    using Reader = Cells (*)(CSeries&, const std::string&);
    // Indexed by kind, so the order must be that of DataKind.
    const Reader readers[3] = {readCategoryCells, readValueCells, readBubbleCells};
    size_t count = 0;
    for (int kind = 0; kind < 3; ++kind) {
        for (const std::string& reference : tokens[kind]) {
            Cells read = readers[kind](series, reference);
            if (cells[kind].empty())
                cells[kind] = std::move(read);
            else
                cells[kind].insert(cells[kind].end(), std::make_move_iterator(read.begin()),
                                   std::make_move_iterator(read.end()));
            // Stopping here also keeps the remaining references from spending the chart's budget
            // on cells that would be cut off.
            if (cells[kind].size() >= size_t(kMaxSeriesDataPoints)) {
                cells[kind].resize(kMaxSeriesDataPoints);
                break;
            }
        }
        // A kind that gave no cells is handed to the cache, from which CSeries::appendSeriesRows
        // can fill it.
        if (cells[kind].empty())
            series.setFromCache(CSeries::DataKind(kind), true);
        count = std::max(count, cells[kind].size());
    }
    // The kinds may differ in length: with 3 categories and 5 values, points 3 and 4 get a value
    // alone.
    for (size_t i = 0; i < count; ++i) {
        if (i < cells[CSeries::kCategories].size())
            series.addChild(
                std::make_unique<CCategory>(workbook, series.getContext(), std::move(cells[CSeries::kCategories][i])));
        if (i < cells[CSeries::kValues].size())
            series.addChild(std::make_unique<CValue>(workbook, series.getContext(), std::move(cells[CSeries::kValues][i])));
        if (i < cells[CSeries::kBubbleSizes].size())
            series.addChild(
                std::make_unique<CValue2>(workbook, series.getContext(), std::move(cells[CSeries::kBubbleSizes][i])));
    }
}

}  // namespace Vexum
