#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

namespace KvoCommon {

// A growable array of trivial values that keeps its first N in place, so that the texts and digit
// strings of a formatted cell are built without touching the heap; longer ones (a number of
// hundreds of digits, a format of many placeholders) move to a heap block that doubles.
template <typename T, size_t N>
class XlsSmallBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;

    XlsSmallBuffer() = default;
    XlsSmallBuffer(const XlsSmallBuffer& other) { append(other.data(), other.size()); }
    XlsSmallBuffer& operator=(const XlsSmallBuffer& other) {
        if (this != &other) {
            size_ = 0;
            append(other.data(), other.size());
        }
        return *this;
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    std::basic_string_view<T> view() const
        requires(std::is_same_v<T, char> || std::is_same_v<T, char16_t>)
    {
        return {data_, size_};
    }

    void clear() { size_ = 0; }
    void push_back(T value) {
        if (size_ == capacity_)
            reserve(size_ + 1);
        data_[size_++] = value;
    }
    // Adds n values left for the caller to write, and returns where they start.
    T* extend(size_t n) {
        if (n > capacity_ - size_)
            reserve(size_ + n);
        T* at = data_ + size_;
        size_ += n;
        return at;
    }
    void append(const T* values, size_t n) {
        T* at = extend(n);
        if (n == 1)
            *at = *values;  // the common single placeholder, without a call to memcpy
        else
            std::copy_n(values, n, at);
    }
    void append(size_t n, T value) { std::fill_n(extend(n), n, value); }
    // Inserts n copies of value at the front.
    void prepend(size_t n, T value) {
        extend(n);
        std::memmove(data_ + n, data_, (size_ - n) * sizeof(T));
        std::fill_n(data_, n, value);
    }

private:
    void reserve(size_t n) {
        const size_t grown = std::max(n, capacity_ * 2);
        std::unique_ptr<T[]> block(new T[grown]);
        std::memcpy(block.get(), data_, size_ * sizeof(T));
        heap_ = std::move(block);
        data_ = heap_.get();
        capacity_ = grown;
    }

    T inline_[N];
    T* data_ = inline_;
    std::unique_ptr<T[]> heap_;
    size_t capacity_ = N;
    size_t size_ = 0;
};

}  // namespace KvoCommon
