#pragma once
#include <cstdint>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsChart.h"
#include "KvoGraphic/Vexum/biff/XlsColInfo.h"
#include "KvoGraphic/Vexum/biff/XlsGlobalRecord.h"
#include "KvoGraphic/Vexum/biff/XlsMapIterator.h"
#include "KvoGraphic/Vexum/biff/XlsRow.h"
#include "KvoGraphic/Vexum/biff/XlsRowMap.h"
#include "common/KVLength.h"

namespace KvoGraphicVexum {

class BiffRecord;

// One sheet of the workbook: its rows and cells, page setup, merged ranges and the raw record
// streams of its charts. A subclass of the host may add layout (computeCellRectangle).
class KVO_EXPORT BiffSheetRecord {
public:
    using RowMap = XlsRowMap;
    class XlsRowMapIterator;

    BiffSheetRecord() = default;
    BiffSheetRecord(const BiffSheetRecord&) = default;
    BiffSheetRecord& operator=(const BiffSheetRecord&) = default;
    virtual ~BiffSheetRecord();

    // Called at a worksheet's EOF unless the reader was asked to skip layout; does nothing here.
    virtual void computeCellRectangle();
    // Whether a range of the sheet holds data; true here.
    virtual bool hasData(int, int, int, int);

    // Back to the defaults: no globals, rows and cells and charts gone, the page size that of
    // paper size 9 (A4, portrait).
    void clear();
    // Copies every field of other, rows and cells and charts included (nothing is shared).
    void copySheetRecord(const BiffSheetRecord& other) { *this = other; }
    void setGlobalRecord(XlsGlobalRecord* record) { globals = record; }
    void setSheetIndex(int index) { sheetIndex = index; }
    // Default row height = height of font 0 + 40 twips; nothing without a reader or a font.
    void setDefaultRowHeight(BiffRecord* reader);
    // 1 when the sheet holds a chart or its used range spans at least one row and one column.
    int hasPageSheet() const;
    // Page width and height from the paper size and orientation; a paper size without a size
    // becomes 9 (A4).
    void convertPaperSize();

    // The format of cell (row, column): the cell's own XF, else the row's (for a column after the
    // row's first), else that of the column info that covers the column, else XF record 0.
    XlsXF getCellXF(int row, int column) const;
    // Width of column and height of row in points at the SETUP scale, from the column infos (else
    // the default column width) and the row record (else the default row height).
    KvoCommon::KVLength getColWidth(int column) const;
    KvoCommon::KVLength getRowHeight(int row) const;

    XlsGlobalRecord* globals = nullptr;
    int sheetIndex = 0;
    uint16_t printHeaders = 1;
    uint16_t printGridlines = 1;
    uint16_t defaultRowOptions = 0;
    uint16_t defaultRowHeight = 0;  // twips
    std::vector<uint16_t> verticalPageBreaks;
    std::vector<uint16_t> horizontalPageBreaks;
    icu::UnicodeString headerText;
    icu::UnicodeString footerText;
    uint32_t centredHorizontally = 0;
    uint32_t centredVertically = 0;
    double leftMargin = 56.69;  // points
    double rightMargin = 56.69;
    double topMargin = 70.87;
    double bottomMargin = 70.87;
    uint16_t paperSize = 9;
    uint16_t scale = 100;  // percent
    uint16_t startPage = 0;
    uint32_t printOrder = 1;  // 1 down, then over
    uint32_t portrait = 1;
    uint32_t printNotes = 0;
    uint16_t resolution = 100;
    double headerMargin = 0.0;  // points
    double footerMargin = 0.0;
    double pageWidth = 0.0;  // points
    double pageHeight = 0.0;
    std::vector<XlsColInfo> colInfos;
    RowMap rows;
    uint32_t dimFirstRow = 0;  // DIMENSIONS
    uint32_t dimEndRow = 0;    // last row + 1
    uint16_t dimFirstColumn = 0;
    uint16_t dimEndColumn = 0;  // last column + 1
    uint32_t usedFirstRow = 0;  // the range the stored cells cover
    uint32_t usedEndRow = 0;
    uint16_t usedFirstColumn = 0;
    uint16_t usedEndColumn = 0;
    std::vector<KvoCommon::KVRectT<int32_t>> mergedRanges;  // inclusive
    std::vector<XlsChart> charts;                          // in the order met
    bool displayZeros = true;
    float defaultColWidth = 0.0f;
    float rowHeaderWidth = 0.0f;
};

class BiffSheetRecord::XlsRowMapIterator : public XlsMapIterator<BiffSheetRecord::RowMap> {
public:
    explicit XlsRowMapIterator(BiffSheetRecord& sheet) : XlsMapIterator(sheet.rows) {}
};

}  // namespace KvoGraphicVexum
