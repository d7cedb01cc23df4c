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
    XlsSmallBuffer() = default;
    XlsSmallBuffer(const XlsSmallBuffer& other) { append(other.data(), other.size()); }
    XlsSmallBuffer& operator=(const XlsSmallBuffer& other) {
        if (this != &other) {
            size_ = 0;
            append(other.data(), other.size());
        }
        return *this;
    }

    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    std::basic_string_view<T> view() const
        requires(std::is_same_v<T, char> || std::is_same_v<T, char16_t>)
    {
        return {data(), size_};
    }

    void clear() { size_ = 0; }
    void push_back(T value) {
        reserve(size_ + 1);
        data()[size_++] = value;
    }
    void append(const T* values, size_t n) {
        reserve(size_ + n);
        std::copy_n(values, n, data() + size_);
        size_ += n;
    }
    void append(size_t n, T value) {
        reserve(size_ + n);
        std::fill_n(data() + size_, n, value);
        size_ += n;
    }
    // Inserts n copies of value at the front.
    void prepend(size_t n, T value) {
        reserve(size_ + n);
        std::memmove(data() + n, data(), size_ * sizeof(T));
        std::fill_n(data(), n, value);
        size_ += n;
    }

private:
    void reserve(size_t n) {
        const size_t capacity = heap_ ? heapCapacity_ : N;
        if (n <= capacity)
            return;
        const size_t grown = std::max(n, capacity * 2);
        std::unique_ptr<T[]> block(new T[grown]);
        std::memcpy(block.get(), data(), size_ * sizeof(T));
        heap_ = std::move(block);
        heapCapacity_ = grown;
    }

    T inline_[N];
    std::unique_ptr<T[]> heap_;
    size_t heapCapacity_ = 0;
    size_t size_ = 0;
};

}  // namespace KvoCommon
