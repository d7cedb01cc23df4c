#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace KvoCommon {

// Copies a short text to `out` without a call and returns the end: a byte at the start, the
// middle and the end cover 1 to 3 bytes, two overlapping half words 4 to 8, two overlapping words
// 8 to 16; longer texts take memcpy. Texts written into a document (names, numbers, attribute
// values) are mostly this short. What is copied is read before anything is written.
inline char* copyShort(char* out, std::string_view text) {
    const char* from = text.data();
    const size_t n = text.size();
    if (n < 4) {
        if (n > 0) {
            const char first = from[0];
            const char middle = from[n / 2];
            const char last = from[n - 1];
            out[0] = first;
            out[n / 2] = middle;
            out[n - 1] = last;
        }
    } else if (n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + n - 4, &tail, 4);
    } else if (n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + n - 8, &tail, 8);
    } else {
        std::memcpy(out, from, n);
    }
    return out + n;
}

}  // namespace KvoCommon
