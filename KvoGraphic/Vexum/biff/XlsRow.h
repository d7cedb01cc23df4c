#pragma once
#include <cstdint>
#include <map>

#include "KvoGraphic/Vexum/biff/XlsCell.h"
#include "KvoGraphic/Vexum/biff/XlsMapIterator.h"

namespace KvoGraphicVexum {

// One ROW record of a worksheet with the cells stored in it, by column.
struct KVO_EXPORT XlsRow {
    using CellMap = std::map<uint16_t, XlsCell>;
    class XlsCellMapIterator;

    uint16_t row = 0xFFFF;
    uint16_t firstColumn = 0xFFFF;
    uint16_t endColumn = 0xFFFF;  // last column + 1
    uint16_t height = 0;          // twips; bit 15 is masked off where it is used
    uint16_t outlineLevel = 0;
    uint32_t collapsed = 0;
    uint32_t hidden = 0;
    uint32_t unsynced = 0;
    uint32_t hasXF = 0;
    uint16_t xfIndex = 15;
    CellMap cells;
};

class XlsRow::XlsCellMapIterator : public XlsMapIterator<XlsRow::CellMap> {
public:
    explicit XlsCellMapIterator(XlsRow* row) : XlsMapIterator(row->cells) {}
};

}  // namespace KvoGraphicVexum
