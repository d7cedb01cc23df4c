#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "KvoGraphic/Vexum/biff/SST.h"
#include "KvoGraphic/Vexum/biff/XlsBlockPool.h"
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
    // A copy, and a store made by moving, keep their entries on the heap: only the row map that
    // holds a row keeps its entries in its pool (keepIn).
    XlsCellStore(const XlsCellStore& other);
    XlsCellStore& operator=(const XlsCellStore& other);
    XlsCellStore(XlsCellStore&& other);
    XlsCellStore& operator=(XlsCellStore&&) = default;
    ~XlsCellStore() = default;

    // Keeps the entries of an empty store in pool's blocks from now on (the pool of the row map
    // that holds its row); nothing for a store that holds entries.
    void keepIn(XlsBlockPool* pool);

    // The workbook's shared strings, which shared-text cells index (borrowed).
    void setSharedStrings(const std::vector<SST>* sharedStrings) { sharedStrings_ = sharedStrings; }

    // Stores cell at its column; false (nothing stored) when the column already holds a cell.
    bool insert(const XlsCell& cell);
    // Stores a text cell that shows shared string index.
    bool insertShared(uint16_t row, uint16_t column, uint16_t xfIndex, uint32_t index) {
        Entry* entry = place(row, column, xfIndex, XlsCell::kText);
        if (!entry)
            return false;
        entry->value = index;
        entry->sharedText = true;
        return true;
    }
    // Stores a number cell, or an integer cell of type kShortInteger or kInteger, without making
    // an XlsCell.
    bool insertNumber(uint16_t row, uint16_t column, uint16_t xfIndex, double number) {
        Entry* entry = place(row, column, xfIndex, XlsCell::kNumber);
        if (!entry)
            return false;
        entry->number = number;
        return true;
    }
    bool insertInteger(uint16_t row, uint16_t column, uint16_t xfIndex, int32_t type, uint32_t value) {
        Entry* entry = place(row, column, xfIndex, type);
        if (!entry)
            return false;
        entry->value = value;
        return true;
    }

    // Makes room for count entries; gives back the room the store holds beyond its entries when
    // that is more than they take, so that a row entered again and again is not copied each time.
    void reserve(size_t count) { entries_.reserve(count); }
    void shrinkToFit() {
        if (entries_.capacity() - entries_.size() > entries_.size())
            entries_.shrink_to_fit();
    }

    // The entry of column, or null. Columns are unique and ascending, so where the cells run on
    // from the first without gaps, column's entry stands at column - first column.
    const Entry* find(uint32_t column) const {
        if (!entries_.empty() && column >= entries_.front().column) {
            const size_t guess = column - entries_.front().column;
            if (guess < entries_.size() && entries_[guess].column == column)
                return &entries_[guess];
        }
        return search(column);
    }
    std::span<const Entry> entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The number of a number or integer entry.
    static double numberOf(const Entry& entry) {
        if (entry.type == XlsCell::kNumber)
            return entry.number;
        return entry.type == XlsCell::kShortInteger || entry.type == XlsCell::kInteger ? double(entry.value) : 0.0;
    }
    // The text and runs of a text entry; an empty text for any other entry and for a shared index
    // past the table.
    const SST& textOf(const Entry& entry) const {
        if (entry.type != XlsCell::kText)
            return noText();
        const std::vector<SST>* table = entry.sharedText ? sharedStrings_ : &texts_;
        return table && entry.value < table->size() ? (*table)[entry.value] : noText();
    }
    // The cell of entry as a whole XlsCell, made on first use.
    const XlsCell* cellOf(const Entry& entry) const;
    // The same cell made anew without its text's formatting runs, for a caller that takes it
    // away: the store keeps nothing, and a text that many cells share (with up to 65535 runs) is
    // not copied with its runs for each of them.
    XlsCell makeCell(const Entry& entry) const {
        XlsCell cell;
        fill(cell, entry, false);
        return cell;
    }

private:
    // Sets a blank cell to what entry holds, the text's runs with it when withRuns.
    void fill(XlsCell& cell, const Entry& entry, bool withRuns) const;
    // The empty text of entries that show none.
    static const SST& noText();
    using Entries = std::vector<Entry, XlsPoolAllocator<Entry>>;
    // The position where column is or would be inserted.
    Entries::const_iterator lowerBound(uint32_t column) const;
    // The entry of a new cell at column, made in the store with its row, column, XF and type and
    // a value of 0; null (nothing stored) when the column holds a cell already. Cells mostly come
    // in column order: one after the last is appended here, any other goes to its place by
    // placeSorted.
    Entry* place(uint16_t row, uint16_t column, uint16_t xfIndex, int32_t type) {
        Entry* entry =
            !entries_.empty() && entries_.back().column >= column ? placeSorted(column) : &entries_.emplace_back();
        if (entry) {
            entry->row = row;
            entry->column = column;
            entry->xfIndex = xfIndex;
            entry->type = uint8_t(type);
        }
        return entry;
    }
    Entry* placeSorted(uint16_t column);
    // find by a binary search.
    const Entry* search(uint32_t column) const;

    Entries entries_;                         // ascending columns
    std::vector<SST> texts_;                  // texts that are not shared strings
    const std::vector<SST>* sharedStrings_ = nullptr;
    mutable std::unique_ptr<std::map<uint16_t, XlsCell>> made_;  // cells asked for, by column
};

}  // namespace KvoGraphicVexum
