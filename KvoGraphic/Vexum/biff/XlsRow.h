#pragma once
#include <cstdint>

#include "KvoGraphic/Vexum/biff/XlsCellStore.h"
#include "KvoGraphic/Vexum/biff/XlsMapIterator.h"

namespace KvoGraphicVexum {

// One ROW record of a worksheet with the cells stored in it, by column.
struct KVO_EXPORT XlsRow {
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
    XlsCellStore cells;
};

// Walks the cells of a row in ascending column order. At the end getKey answers 0 and getValue
// null.
class XlsRow::XlsCellMapIterator : public XlsPostfixStep<XlsRow::XlsCellMapIterator> {
public:
    using XlsPostfixStep<XlsCellMapIterator>::operator++;
    explicit XlsCellMapIterator(const XlsRow* row) : cells_(&row->cells) {}

    bool isBegin() const { return position_ == 0; }
    bool isEnd() const { return position_ >= cells_->size(); }
    // Positions on column key and answers true when it holds a cell; else positions at the end.
    bool find(unsigned key) {
        const XlsCellStore::Entry* entry = cells_->find(key);
        position_ = entry ? size_t(entry - cells_->entries().data()) : cells_->size();
        return entry != nullptr;
    }
    unsigned getKey() const { return isEnd() ? 0 : cells_->entries()[position_].column; }
    const XlsCell* getValue() const { return isEnd() ? nullptr : cells_->cellOf(cells_->entries()[position_]); }

    XlsCellMapIterator& operator++() {
        if (!isEnd())
            ++position_;
        return *this;
    }

private:
    const XlsCellStore* cells_;
    size_t position_ = 0;
};

}  // namespace KvoGraphicVexum
