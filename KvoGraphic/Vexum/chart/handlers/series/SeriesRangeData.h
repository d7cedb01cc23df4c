#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsCell.h"
#include "KvoGraphic/Vexum/biff/XlsCellStore.h"

namespace Vexum {

class CSeries;

// A worksheet cell where its row keeps it, read without an XlsCell that the workbook makes and
// keeps; a cell that the worksheet lacks has no entry and reads as a filler cell.
struct WorksheetCell {
    const KvoGraphicVexum::XlsCellStore* row = nullptr;
    const KvoGraphicVexum::XlsCellStore::Entry* entry = nullptr;

    int32_t type() const { return entry ? int32_t(entry->type) : int32_t(KvoGraphicVexum::XlsCell::kBlank); }
    // The cell as a whole XlsCell of its own, without its text's runs, which series data does not
    // show (a filler cell: blank, row and column 0xFFFF).
    KvoGraphicVexum::XlsCell cell() const { return entry ? row->makeCell(*entry) : KvoGraphicVexum::XlsCell(); }
};

// Fills a series from the worksheet ranges that its linked data (AI payloads: id at 0, formula
// from 8) names: stores "yi", notes per kind of data its sheet and whether it is left to the
// cached values (a reference into another workbook, or no cell), chooses the merge pattern of
// the categories, and adds the "category", "value" and "value2" children interleaved point by
// point. Each kind reads at most kMaxSeriesDataPoints cells.
void buildRangeSeriesData(CSeries& series, uint16_t seriesIndex, const std::vector<std::string>& linkedData);

// The cells of the reference at the start of tokens on the kind's sheet, row by row, a filler
// cell for each cell the worksheet lacks; nothing when the kind is left to the cache. Values
// lose their trailing missing cells, bubble sizes keep them.
std::vector<KvoGraphicVexum::XlsCell> readValueCells(CSeries& series, const std::string& tokens);
std::vector<KvoGraphicVexum::XlsCell> readBubbleCells(CSeries& series, const std::string& tokens);
// One cell per category label under the series' merge pattern: the area's cells themselves
// when a single row (row merge) or column (column merge) holds no text, else merged text cells
// holding the display texts of the cells merged, last first, each followed by CR LF (at most
// kMaxMergedLabelText units of them in all).
std::vector<KvoGraphicVexum::XlsCell> readCategoryCells(CSeries& series, const std::string& tokens);
// Inserts the worksheet cell's display text and CR LF in front of the merged cell's text.
void prependDisplayText(CSeries& series, KvoGraphicVexum::XlsCell& merged, const WorksheetCell& cell);

}  // namespace Vexum
