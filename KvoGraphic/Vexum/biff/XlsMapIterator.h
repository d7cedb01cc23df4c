#pragma once
#include <limits>

namespace KvoGraphicVexum {

// The postfix step of an iterator of the workbook model, from its prefix step.
template <class Iterator>
struct XlsPostfixStep {
    Iterator operator++(int) {
        Iterator before = static_cast<Iterator&>(*this);
        ++static_cast<Iterator&>(*this);
        return before;
    }
};

// Walks an ordered map of the workbook model (the rows of a sheet) in ascending key order. At the
// end getKey answers 0 and getValue null.
template <class Map>
class XlsMapIterator : public XlsPostfixStep<XlsMapIterator<Map>> {
public:
    using XlsPostfixStep<XlsMapIterator<Map>>::operator++;
    using Value = typename Map::mapped_type;

    explicit XlsMapIterator(Map& map) : map_(&map), it_(map.begin()) {}

    bool isBegin() const { return it_ == map_->begin(); }
    bool isEnd() const { return it_ == map_->end(); }
    // Positions on key and answers true when it exists; else positions at the end.
    bool find(unsigned key) {
        it_ = key <= std::numeric_limits<typename Map::key_type>::max() ? map_->find(typename Map::key_type(key))
                                                                         : map_->end();
        return it_ != map_->end();
    }
    unsigned getKey() const { return isEnd() ? 0 : unsigned(it_->first); }
    Value* getValue() const { return isEnd() ? nullptr : &it_->second; }

    XlsMapIterator& operator++() {
        if (!isEnd())
            ++it_;
        return *this;
    }

private:
    Map* map_;
    typename Map::iterator it_;
};

}  // namespace KvoGraphicVexum
