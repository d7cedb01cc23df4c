#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <unicode/unistr.h>
#include <utility>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// The number formats of a workbook by format index: an ordered map that tells its revision, which
// changes whenever an entry is added or removed. A cache that points at an entry's text can so tell
// with one comparison that the entry is still there; a text changed in place through a reference
// keeps its entry and the revision, so such a cache still compares the text itself.
class KVO_EXPORT XlsFormatMap {
public:
    using Map = std::map<int, icu::UnicodeString>;
    using mapped_type = Map::mapped_type;
    using value_type = Map::value_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    XlsFormatMap() = default;
    XlsFormatMap(std::initializer_list<value_type> entries) : formats_(entries) {}
    // Copies and moves hand over the entries, never the revision: the target's revision only grows.
    XlsFormatMap(const XlsFormatMap& other) : formats_(other.formats_) {}
    XlsFormatMap(XlsFormatMap&& other) noexcept : formats_(std::move(other.formats_)) { other.changed(); }
    XlsFormatMap& operator=(const XlsFormatMap& other) {
        if (this != &other) {
            formats_ = other.formats_;
            changed();
        }
        return *this;
    }
    XlsFormatMap& operator=(XlsFormatMap&& other) noexcept {
        if (this != &other) {
            formats_ = std::move(other.formats_);
            changed();
            other.changed();
        }
        return *this;
    }
    XlsFormatMap& operator=(std::initializer_list<value_type> entries) {
        formats_ = entries;
        changed();
        return *this;
    }
    ~XlsFormatMap() = default;

    // Starts at 1 and grows with every entry added or removed.
    uint64_t revision() const { return revision_; }
    // The entries, read only.
    const Map& entries() const { return formats_; }

    iterator begin() { return formats_.begin(); }
    iterator end() { return formats_.end(); }
    const_iterator begin() const { return formats_.begin(); }
    const_iterator end() const { return formats_.end(); }
    const_iterator cbegin() const { return formats_.cbegin(); }
    const_iterator cend() const { return formats_.cend(); }
    size_t size() const { return formats_.size(); }
    bool empty() const { return formats_.empty(); }

    iterator find(int key) { return formats_.find(key); }
    const_iterator find(int key) const { return formats_.find(key); }
    size_t count(int key) const { return formats_.count(key); }
    bool contains(int key) const { return formats_.contains(key); }
    iterator lower_bound(int key) { return formats_.lower_bound(key); }
    const_iterator lower_bound(int key) const { return formats_.lower_bound(key); }
    iterator upper_bound(int key) { return formats_.upper_bound(key); }
    const_iterator upper_bound(int key) const { return formats_.upper_bound(key); }
    mapped_type& at(int key) { return formats_.at(key); }
    const mapped_type& at(int key) const { return formats_.at(key); }

    // The text of key, inserted empty when there is none.
    mapped_type& operator[](int key) { return try_emplace(key).first->second; }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(int key, Args&&... args) {
        return added(formats_.try_emplace(key, std::forward<Args>(args)...));
    }
    template <class Text>
    std::pair<iterator, bool> insert_or_assign(int key, Text&& text) {
        return added(formats_.insert_or_assign(key, std::forward<Text>(text)));
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return added(formats_.insert(entry)); }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return added(formats_.emplace(std::forward<Args>(args)...));
    }

    size_t erase(int key) {
        const size_t erased = formats_.erase(key);
        if (erased != 0)
            changed();
        return erased;
    }
    iterator erase(const_iterator position) {
        changed();
        return formats_.erase(position);
    }
    iterator erase(iterator position) { return erase(const_iterator(position)); }
    iterator erase(const_iterator first, const_iterator last) {
        changed();
        return formats_.erase(first, last);
    }
    void clear() {
        formats_.clear();
        changed();
    }
    void swap(XlsFormatMap& other) noexcept {
        formats_.swap(other.formats_);
        changed();
        other.changed();
    }

    bool operator==(const XlsFormatMap& other) const { return formats_ == other.formats_; }

private:
    void changed() { ++revision_; }
    std::pair<iterator, bool> added(std::pair<iterator, bool> result) {
        if (result.second)
            changed();
        return result;
    }

    Map formats_;
    uint64_t revision_ = 1;
};

}  // namespace KvoGraphicVexum
