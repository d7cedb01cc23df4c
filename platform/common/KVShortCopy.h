#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace KvoCommon {

// Copies a short text to `out` without a call and returns the end: two overlapping words cover 8
// to 16 bytes, two overlapping half words 4 to 8; longer texts take memcpy. Texts written into a
// document (names, numbers, attribute values) are mostly this short.
inline char* copyShort(char* out, std::string_view text) {
    const char* from = text.data();
    const size_t n = text.size();
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + n - 4, &tail, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            out[i] = from[i];
    } else {
        std::memcpy(out, from, n);
    }
    return out + n;
}

}  // namespace KvoCommon
