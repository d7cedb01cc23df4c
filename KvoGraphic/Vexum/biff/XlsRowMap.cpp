#include "KvoGraphic/Vexum/biff/XlsRowMap.h"

#include <stdexcept>

namespace KvoGraphicVexum {

namespace {

// Slots the table may hold beyond two a row.
constexpr uint64_t kSpareSlots = 64;

}  // namespace

XlsRowMap::XlsRowMap(XlsRowMap&& other)
    : rows_(std::move(other.rows_)), firstKey_(other.firstKey_), slots_(std::move(other.slots_)) {
    other.rows_ = Map();
    other.slots_.clear();
}

XlsRowMap& XlsRowMap::operator=(XlsRowMap&& other) {
    if (this != &other) {
        rows_ = std::move(other.rows_);
        firstKey_ = other.firstKey_;
        slots_ = std::move(other.slots_);
        other.rows_ = Map();
        other.slots_.clear();
    }
    return *this;
}

XlsRowMap::~XlsRowMap() {
    // The pools go with the map: what its rows give back need not be kept for reuse, and so the
    // cells' blocks are not touched again.
    XlsRowPools& pools = *rows_.get_allocator().pools;
    pools.nodes.closeDown();
    pools.cells.closeDown();
}

XlsRowMap& XlsRowMap::operator=(const XlsRowMap& other) {
    if (this != &other) {
        rows_ = other.rows_;
        rebuildSlots();
    }
    return *this;
}

XlsRow& XlsRowMap::at(uint32_t key) {
    const iterator found = find(key);
    if (found == rows_.end())
        throw std::out_of_range("XlsRowMap::at");
    return found->second;
}

template <class... Row>
std::pair<XlsRowMap::iterator, bool> XlsRowMap::emplaceRow(uint32_t key, Row&&... row) {
    // Rows mostly come in ascending order: the end of the map is tried first.
    const iterator hint = !rows_.empty() && rows_.rbegin()->first < key ? rows_.end() : rows_.lower_bound(key);
    if (hint != rows_.end() && hint->first == key)
        return {hint, false};
    const iterator inserted = rows_.emplace_hint(hint, std::piecewise_construct, std::forward_as_tuple(key),
                                                 std::forward_as_tuple(std::forward<Row>(row)...));
    inserted->second.cells.keepIn(&rows_.get_allocator().pools->cells);
    addSlot(key, inserted);
    return {inserted, true};
}

std::pair<XlsRowMap::iterator, bool> XlsRowMap::try_emplace(uint32_t key, XlsRow&& row) {
    return emplaceRow(key, std::move(row));
}

std::pair<XlsRowMap::iterator, bool> XlsRowMap::try_emplace(uint32_t key) { return emplaceRow(key); }

void XlsRowMap::addSlot(uint32_t key, iterator row) {
    if (rows_.size() == 1) {
        slots_.assign(1, row);
        firstKey_ = key;
        return;
    }
    if (key < firstKey_)
        return;
    const uint64_t slot = key - firstKey_;
    if (slot < slots_.size()) {
        slots_[size_t(slot)] = row;
        return;
    }
    if (slot >= 2 * rows_.size() + kSpareSlots)
        return;
    const uint64_t covered = slots_.size();
    if (slot == covered) {
        slots_.push_back(row);  // the next row: the commonest case
        return;
    }
    slots_.resize(size_t(slot) + 1);
    slots_[size_t(slot)] = row;
    // The rows between the table's old end and row, inserted when the table did not reach them,
    // stand right before row in the map.
    for (iterator at = row; at != rows_.begin();) {
        --at;
        if (at->first < firstKey_ + covered)
            break;
        slots_[size_t(at->first - firstKey_)] = at;
    }
}

void XlsRowMap::rebuildSlots() {
    slots_.clear();
    for (iterator row = rows_.begin(); row != rows_.end(); ++row) {
        if (row == rows_.begin()) {
            slots_.assign(1, row);
            firstKey_ = row->first;
        } else {
            addSlot(row->first, row);
        }
    }
}

}  // namespace KvoGraphicVexum
