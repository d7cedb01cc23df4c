#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace PDF_TOOL {

// `text` into a NUL-terminated field of `capacity` bytes, cut to fit.
inline void copyFixedText(char* field, size_t capacity, std::string_view text) {
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace PDF_TOOL
