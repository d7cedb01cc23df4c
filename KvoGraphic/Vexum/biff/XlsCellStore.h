#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "KvoGraphic/Vexum/biff/SST.h"
#include "KvoGraphic/Vexum/biff/XlsCell.h"

namespace KvoGraphicVexum {

// The cells of one row, kept compactly in column order: each holds its XF index and a number, or
// a text given by its index in the workbook's shared strings (whose text and runs all its cells
// share) or among the row's own texts. The XlsCell of a column is made when it is first asked
// for and then kept with the row, so the pointers handed out stay valid as long as the row.
class KVO_EXPORT XlsCellStore {
public:
    struct Entry {
        union {
            double number;   // kNumber
            uint32_t value;  // kShortInteger and kInteger: the integer; kText: the text's index
        };
        uint16_t row;
        uint16_t column;
        uint16_t xfIndex;
        uint8_t type;
        bool sharedText;  // kText: value indexes the shared strings, else the row's own texts
    };

    XlsCellStore() = default;
    XlsCellStore(const XlsCellStore& other);
    XlsCellStore& operator=(const XlsCellStore& other);
    XlsCellStore(XlsCellStore&&) noexcept = default;
    XlsCellStore& operator=(XlsCellStore&&) noexcept = default;
    ~XlsCellStore() = default;

    // The workbook's shared strings, which shared-text cells index (borrowed).
    void setSharedStrings(const std::vector<SST>* sharedStrings) { sharedStrings_ = sharedStrings; }

    // Stores cell at its column; false (nothing stored) when the column already holds a cell.
    bool insert(const XlsCell& cell);
    // Stores a text cell that shows shared string index.
    bool insertShared(uint16_t row, uint16_t column, uint16_t xfIndex, uint32_t index);
    // Stores a number cell, or an integer cell of type kShortInteger or kInteger, without making
    // an XlsCell.
    bool insertNumber(uint16_t row, uint16_t column, uint16_t xfIndex, double number);
    bool insertInteger(uint16_t row, uint16_t column, uint16_t xfIndex, int32_t type, uint32_t value);

    // Gives back the room the store holds beyond its entries.
    void shrinkToFit() { entries_.shrink_to_fit(); }

    // The entry of column, or null.
    const Entry* find(uint32_t column) const;
    std::span<const Entry> entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The number of a number or integer entry.
    static double numberOf(const Entry& entry);
    // The text and runs of a text entry; an empty text for any other entry and for a shared index
    // past the table.
    const SST& textOf(const Entry& entry) const;
    // The cell of entry as a whole XlsCell, made on first use.
    const XlsCell* cellOf(const Entry& entry) const;

private:
    // The position where column is or would be inserted.
    std::vector<Entry>::const_iterator lowerBound(uint32_t column) const;
    bool insertEntry(const Entry& entry);

    std::vector<Entry> entries_;              // ascending columns
    std::vector<SST> texts_;                  // texts that are not shared strings
    const std::vector<SST>* sharedStrings_ = nullptr;
    mutable std::unique_ptr<std::map<uint16_t, XlsCell>> made_;  // cells asked for, by column
};

}  // namespace KvoGraphicVexum
