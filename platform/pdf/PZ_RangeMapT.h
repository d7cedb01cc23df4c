#pragma once
#include <cstddef>
#include <vector>

// A range map kept as a vector of records {first key, last key, value of the first key} in the
// order they were added; the value of a key k inside a record is value + (k - first).
template <class Key, class Value>
class PZ_RangeMapT {
public:
    struct Range {
        Key first;
        Key last;
        Value value;
        bool operator==(const Range& o) const { return first == o.first && last == o.last && value == o.value; }
    };

    void append(Key first, Key last, Value value) { ranges_.push_back(Range{first, last, value}); }
    size_t size() const { return ranges_.size(); }
    bool empty() const { return ranges_.empty(); }
    const Range& operator[](size_t index) const { return ranges_[index]; }
    const std::vector<Range>& ranges() const { return ranges_; }

private:
    std::vector<Range> ranges_;
};
