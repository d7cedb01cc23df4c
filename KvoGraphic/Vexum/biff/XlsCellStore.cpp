/*
 * Stores cells as compact entries sorted by column, with the strings of inserted text cells held
 * apart in a list that each such entry indexes. Lookups go through one binary search on the
 * column, which alone identifies a cell here. A full XlsCell is built from its entry when first
 * asked for, then kept in a cache that copies leave behind.
 */
#include "KvoGraphic/Vexum/biff/XlsCellStore.h"

#include <algorithm>
#include <memory>

namespace KvoGraphicVexum {

namespace {

const SST kNoText;

}  // namespace

XlsCellStore::XlsCellStore(const XlsCellStore& other)
    : entries_(other.entries_), texts_(other.texts_), sharedStrings_(other.sharedStrings_) {}

// Naming the heap allocator keeps the new store independent of the source's pool; entries from a
// pool are then moved one by one into heap memory, which can throw.
XlsCellStore::XlsCellStore(XlsCellStore&& other)
    : entries_(std::move(other.entries_), XlsPoolAllocator<Entry>()),
      texts_(std::move(other.texts_)),
      sharedStrings_(other.sharedStrings_),
      made_(std::move(other.made_)) {}

void XlsCellStore::keepIn(XlsBlockPool* pool) {
    // A buffer must go back to the allocator it came from, so the pool can change only while the
    // vector has no capacity.
    if (entries_.capacity() != 0 || entries_.get_allocator().pool == pool)
        return;
    // An allocator is not assigned with the vector: the empty vector is made again around it.
    std::destroy_at(&entries_);
    std::construct_at(&entries_, XlsPoolAllocator<Entry>(pool));
}

XlsCellStore& XlsCellStore::operator=(const XlsCellStore& other) {
    if (this != &other) {
        entries_ = other.entries_;
        texts_ = other.texts_;
        sharedStrings_ = other.sharedStrings_;
        // Cached cells describe the replaced entries; pointers got from cellOf end here.
        made_.reset();
    }
    return *this;
}

// With columns 2, 5 and 9 stored, 6 gives the entry of 9, and 10 gives the end without a search.
XlsCellStore::Entries::const_iterator XlsCellStore::lowerBound(uint32_t column) const {
    // Cells mostly come in column order: the end is the place to look first.
    if (entries_.empty() || entries_.back().column < column)
        return entries_.end();
    return std::ranges::lower_bound(entries_, column, {}, [](const Entry& e) { return uint32_t(e.column); });
}

XlsCellStore::Entry* XlsCellStore::placeSorted(uint16_t column) {
    const auto at = lowerBound(column);
    if (at != entries_.end() && at->column == column)
        return nullptr;
    // The pointer holds only until the next insertion, which may shift or reallocate the entries.
    return &*entries_.insert(at, Entry{});
}

bool XlsCellStore::insert(const XlsCell& cell) {
    switch (cell.type) {
    case XlsCell::kNumber:
        return insertNumber(cell.row, cell.column, cell.xfIndex, cell.numValue);
    case XlsCell::kShortInteger:
    case XlsCell::kInteger:
        return insertInteger(cell.row, cell.column, cell.xfIndex, cell.type, cell.intValue);
    case XlsCell::kText: {
        Entry* entry = place(cell.row, cell.column, cell.xfIndex, cell.type);
        if (!entry)
            return false;
        // The size before the append is the new text's index: 0 for the first.
        entry->value = uint32_t(texts_.size());
        SST& text = texts_.emplace_back();
        text.text = cell.text;
        text.runCount = uint32_t(cell.runs.size());
        text.runs = cell.runs;
        return true;
    }
    default:
        return place(cell.row, cell.column, cell.xfIndex, cell.type) != nullptr;
    }
}

const XlsCellStore::Entry* XlsCellStore::search(uint32_t column) const {
    const auto at = lowerBound(column);
    return at != entries_.end() && at->column == column ? &*at : nullptr;
}

const SST& XlsCellStore::noText() { return kNoText; }

const XlsCell* XlsCellStore::cellOf(const Entry& entry) const {
    if (!made_)
        made_ = std::make_unique<std::map<uint16_t, XlsCell>>();
    // Map nodes stay put, so cells handed out earlier remain valid as others are added.
    const auto [at, added] = made_->try_emplace(entry.column);
    if (added)
        fill(at->second, entry, true);
    return &at->second;
}

// Writes only the value members that the entry's type uses; the others, and the runs without
// withRuns, keep what cell held.
void XlsCellStore::fill(XlsCell& cell, const Entry& entry, bool withRuns) const {
    cell.row = entry.row;
    cell.column = entry.column;
    cell.xfIndex = entry.xfIndex;
    cell.type = entry.type;
    if (entry.type == XlsCell::kNumber)
        cell.numValue = entry.number;
    else if (entry.type == XlsCell::kShortInteger || entry.type == XlsCell::kInteger)
        cell.intValue = entry.value;
    if (entry.type == XlsCell::kText) {
        const SST& text = textOf(entry);
        cell.text = text.text;
        if (withRuns)
            cell.runs = text.runs;
    }
}

}  // namespace KvoGraphicVexum
