#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsBlockPool.h"
#include "KvoGraphic/Vexum/biff/XlsRow.h"

namespace KvoGraphicVexum {

// The block pools of a row map: one for its nodes and one for the cells of its rows, so that the
// nodes lie side by side, in the order the rows came, for a walk of the map.
struct XlsRowPools {
    XlsBlockPool nodes;
    XlsBlockPool cells;
};

// The allocator of a row map's nodes: all copies share one pair of pools, which lives as long as
// the last of them. A map made as a copy of another takes pools of its own.
template <class T>
struct XlsNodeAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    XlsNodeAllocator() : pools(std::make_shared<XlsRowPools>()) {}
    template <class U>
    XlsNodeAllocator(const XlsNodeAllocator<U>& other) noexcept : pools(other.pools) {}  // NOLINT: rebinding
    // Moving shares the pools too, so a map moved from keeps an allocator that works.
    XlsNodeAllocator(const XlsNodeAllocator&) noexcept = default;
    XlsNodeAllocator& operator=(const XlsNodeAllocator&) noexcept = default;

    T* allocate(size_t count) { return XlsPoolAllocator<T>(&pools->nodes).allocate(count); }
    void deallocate(T* block, size_t count) noexcept { XlsPoolAllocator<T>(&pools->nodes).deallocate(block, count); }
    XlsNodeAllocator select_on_container_copy_construction() const { return XlsNodeAllocator(); }

    template <class U>
    bool operator==(const XlsNodeAllocator<U>& other) const noexcept {
        return pools == other.pools;
    }

    std::shared_ptr<XlsRowPools> pools;
};

// The rows of a sheet by row number: an ordered map (rows stay where they are as rows are added)
// with a table that finds a row by its number without a walk of the map. The table holds a slot
// for each number from the first row on, as far as the rows are dense enough (at most two slots a
// row beyond a few spare ones); rows before the first or far beyond the table's end are found in
// the map. The map's nodes, and the cells of the rows it holds, take their memory from block pools
// of its own.
class KVO_EXPORT XlsRowMap {
public:
    using Map = std::map<uint32_t, XlsRow, std::less<uint32_t>, XlsNodeAllocator<std::pair<const uint32_t, XlsRow>>>;
    using key_type = Map::key_type;
    using mapped_type = Map::mapped_type;
    using value_type = Map::value_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    XlsRowMap() = default;
    XlsRowMap(const XlsRowMap& other) : rows_(other.rows_) { rebuildSlots(); }
    // The map's nodes, and so the slots, move along; the map moved from is left empty with a pool
    // of its own.
    XlsRowMap(XlsRowMap&& other);
    XlsRowMap& operator=(const XlsRowMap& other);
    XlsRowMap& operator=(XlsRowMap&& other);
    ~XlsRowMap();

    iterator begin() { return rows_.begin(); }
    iterator end() { return rows_.end(); }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void clear() {
        rows_.clear();
        slots_.clear();
    }

    iterator find(uint32_t key) {
        const uint64_t slot = uint64_t(key) - firstKey_;
        if (slot < slots_.size())
            return slots_[size_t(slot)] != iterator() ? slots_[size_t(slot)] : rows_.end();
        return rows_.find(key);
    }
    const_iterator find(uint32_t key) const { return const_cast<XlsRowMap&>(*this).find(key); }
    // The row of key, or null: find without the comparison with end().
    const XlsRow* findRow(uint32_t key) const {
        const uint64_t slot = uint64_t(key) - firstKey_;
        if (slot < slots_.size())
            return slots_[size_t(slot)] != iterator() ? &slots_[size_t(slot)]->second : nullptr;
        const const_iterator found = rows_.find(key);
        return found != rows_.end() ? &found->second : nullptr;
    }
    size_t count(uint32_t key) const { return find(key) != end() ? 1 : 0; }
    XlsRow& at(uint32_t key);
    const XlsRow& at(uint32_t key) const { return const_cast<XlsRowMap&>(*this).at(key); }
    // The row of key, inserted empty when there is none.
    XlsRow& operator[](uint32_t key) { return try_emplace(key).first->second; }
    // Inserts row, or an empty row made in place, at key unless key holds a row already; the row
    // of key and whether it was inserted.
    std::pair<iterator, bool> try_emplace(uint32_t key, XlsRow&& row);
    std::pair<iterator, bool> try_emplace(uint32_t key);

private:
    template <class... Row>
    std::pair<iterator, bool> emplaceRow(uint32_t key, Row&&... row);
    // Gives the inserted row at key a slot when the table covers key or can grow to it.
    void addSlot(uint32_t key, iterator row);
    void rebuildSlots();

    Map rows_;
    uint64_t firstKey_ = 0;         // the key of slot 0
    std::vector<iterator> slots_;  // the row of key firstKey_ + i, or a value-initialised iterator
};

}  // namespace KvoGraphicVexum
