/*
 * Answers page size, column width, row height and cell format questions about one sheet from its
 * own fields. Lookups go from the most specific record to a default, so a sheet with few records
 * still gets usable values. Widths and heights are worked out at each call from the current scale,
 * but the page size is stored, so convertPaperSize must run again after paperSize or portrait
 * changes. Formats come through the globals pointer, which the sheet does not own; without it
 * getCellXF returns a default-constructed XlsXF.
 */
#include "KvoGraphic/Vexum/biff/BiffSheetRecord.h"

#include <algorithm>
#include <iterator>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"

namespace KvoGraphicVexum {

namespace {

// Landscape sizes are not stored; convertPaperSize swaps the two sides. Some codes are wider than
// tall even here, such as code 4 at 1224 by 792.
struct PaperSize {
    double width;  // points, portrait
    double height;
};

// Paper sizes of the SETUP record by paper-size code; {0, 0} where a code names no size.
constexpr PaperSize kPaperSizes[] = {
    {0, 0}, {612, 792}, {612, 792}, {792, 1224}, {1224, 792}, {612, 1008},  // 0
    {396, 612}, {522, 756}, {841.89, 1190.55}, {595.28, 841.89}, {595.28, 841.89}, {419.53, 595.28},  // 6
    {708.66, 1003.46}, {515.91, 728.5}, {612, 936}, {609.45, 779.53}, {720, 1008}, {792, 1224},  // 12
    {612, 792}, {279, 639}, {297, 684}, {324, 747}, {342, 792}, {360, 828},  // 18
    {0, 0}, {0, 0}, {0, 0}, {311.81, 623.62}, {459.21, 649.13}, {918.43, 1298.27},  // 24
    {649.13, 918.43}, {323.15, 459.21}, {323.15, 649.13}, {708.66, 1000.63}, {498.9, 708.66}, {498.9, 354.33},  // 30
    {311.81, 651.97}, {279, 540}, {261, 468}, {1071, 792}, {612, 864}, {612, 936},  // 36
    {708.66, 1000.63}, {283.46, 419.53}, {648, 792}, {720, 792}, {1080, 792}, {623.62, 623.62},  // 42
    {0, 0}, {0, 0}, {684, 864}, {684, 1080}, {841.68, 1296}, {667.44, 913.68},  // 48
    {612, 792}, {595.28, 841.89}, {684, 864}, {643.46, 1009.13}, {864.57, 1380.47}, {612, 913.68},  // 54
    {595.28, 935.43}, {419.53, 595.28}, {515.91, 728.5}, {912.76, 1261.42}, {493.23, 666.14}, {569.76, 782.36},  // 60
    {1190.55, 1683.78}, {841.89, 1190.55}, {912.76, 1261.42}, {566.93, 419.53}, {297.64, 419.53}, {0, 0},  // 66
    {0, 0}, {0, 0}, {0, 0}, {792, 612}, {1190.55, 841.89}, {841.89, 595.28},  // 72
    {595.28, 419.53}, {1031.81, 728.5}, {728.5, 515.91}, {419.53, 283.46}, {419.53, 566.93}, {419.53, 297.64},  // 78
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {362.83, 515.91}, {515.91, 362.83},  // 84
    {864, 792}, {0, 0}, {0, 0}, {413.86, 609.45}, {274.96, 428.03}, {274.96, 428.03},  // 90
    {289.13, 467.72}, {289.13, 498.9}, {354.33, 498.9}, {311.81, 589.61}, {311.81, 623.62}, {340.16, 651.97},  // 96
    {453.54, 651.97}, {340.16, 875.91}, {649.13, 918.43}, {918.43, 1298.27}, {0, 0}, {0, 0},  // 102
    {0, 0}, {467.72, 289.13}, {498.9, 289.13}, {498.9, 354.33}, {589.61, 311.81}, {623.62, 311.81},  // 108
    {651.97, 340.16}, {651.97, 453.54}, {875.91, 340.16}, {918.43, 649.13}, {1298.27, 918.43},  // 114
};

constexpr uint16_t kA4 = 9;
constexpr uint16_t kDefaultRowHeightExtra = 40;  // twips above the font height
constexpr double kColumnWidthPadding = 3.75;       // added to the default column width
constexpr uint16_t kTwipsPerPixel = 15;
constexpr double kPointsPerPixelPercent = 0.00675;  // points per pixel of row height, per percent of scale

}  // namespace

BiffSheetRecord::~BiffSheetRecord() = default;

void BiffSheetRecord::computeCellRectangle() {}

bool BiffSheetRecord::hasData(int, int, int, int) { return true; }

// The assignment resets only the fields of this class, so a subclass must reset its own. A new
// record has a page size of 0 by 0, hence the conversion afterwards, which gives 595.28 by 841.89.
void BiffSheetRecord::clear() {
    copySheetRecord(BiffSheetRecord());
    convertPaperSize();
}

void BiffSheetRecord::setDefaultRowHeight(BiffRecord* reader) {
    const XlsFont* font = nullptr;
    if (reader)
        reader->getFontRecord(0, &font);
    // A font height of 200 gives 240 twips. The sum is cut to 16 bits.
    if (font)
        defaultRowHeight = uint16_t(font->height + kDefaultRowHeightExtra);
}

// The end row and column are exclusive, so the initial 0 to 0 range counts as empty.
int BiffSheetRecord::hasPageSheet() const {
    return !charts.empty() || (usedEndRow > usedFirstRow && usedEndColumn > usedFirstColumn) ? 1 : 0;
}

void BiffSheetRecord::convertPaperSize() {
    // Testing one side is enough, as unused codes have both sides 0. The fallback overwrites
    // paperSize itself: code 24 becomes 9 and the old code is lost.
    if (paperSize >= std::size(kPaperSizes) ||
        (portrait ? kPaperSizes[paperSize].width : kPaperSizes[paperSize].height) == 0.0)
        paperSize = kA4;
    const PaperSize& size = kPaperSizes[paperSize];
    pageWidth = portrait ? size.width : size.height;
    pageHeight = portrait ? size.height : size.width;
}

XlsXF BiffSheetRecord::getCellXF(int row, int column) const {
    const uint32_t xfCount = globals ? globals->getXFCount() : 0;
    const auto xfRecord = [this](unsigned index) {
        const XlsXF* xf = globals ? globals->findXF(index) : nullptr;
        return xf ? *xf : XlsXF();
    };
    // A negative row or column must not reach the unsigned lookup, where the cast would turn it
    // into a huge index.
    const auto foundRow = row >= 0 ? rows.find(uint32_t(row)) : rows.end();
    if (foundRow != rows.end()) {
        const XlsRow& r = foundRow->second;
        const XlsCellStore::Entry* cell = column >= 0 ? r.cells.find(uint32_t(column)) : nullptr;
        // A stored cell settles the format even if its index finds no record; the result is then a
        // default XlsXF, not the row's.
        if (cell)
            return xfRecord(cell->xfIndex);
        // An index at or past the XF count is passed over and the search goes on to the column
        // infos.
        if (r.hasXF && r.firstColumn < column && column < r.endColumn && r.xfIndex < xfCount)
            return xfRecord(r.xfIndex);
    }
    for (const XlsColInfo& info : colInfos) {
        if (info.firstColumn <= column && column <= info.lastColumn && info.xfIndex < xfCount)
            return xfRecord(info.xfIndex);
    }
    return xfRecord(0);
}

KvoCommon::KVLength BiffSheetRecord::getColWidth(int column) const {
    const auto info = std::ranges::find_if(
        colInfos, [column](const XlsColInfo& i) { return i.firstColumn <= column && column <= i.lastColumn; });
    // The padding goes only on the default width: a default of 48 at 50 percent gives 51.75 * 0.5
    // = 25.875.
    const double width = info != colInfos.end() ? double(info->width) : defaultColWidth + kColumnWidthPadding;
    return KvoCommon::KVLength(float(width * scale * 0.01));
}

KvoCommon::KVLength BiffSheetRecord::getRowHeight(int row) const {
    uint16_t twips = defaultRowHeight;
    const auto foundRow = row >= 0 ? rows.find(uint32_t(row)) : rows.end();
    if (foundRow != rows.end()) {
        if (foundRow->second.collapsed || foundRow->second.hidden)
            return KvoCommon::KVLength(0.0f);
        twips = foundRow->second.height;
    }
    // The top bit is masked off and the division drops part pixels: 255 twips make 17 pixels, or
    // 11.475 points at 100 percent, and 250 twips make 16.
    const unsigned pixels = (twips & 0x7FFFu) / kTwipsPerPixel;
    return KvoCommon::KVLength(float(pixels * scale * kPointsPerPixelPercent));
}

}  // namespace KvoGraphicVexum
