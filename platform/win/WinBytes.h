#pragma once
// Byte spans of picture data, read through the common byte view, and the little-endian writers.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "common/KVByteView.h"

namespace KvoWin {

using ByteSpan = std::span<const uint8_t>;

using KvoCommon::KVByteView;

// Copies up to `size` bytes of `bytes` into `buffer` and returns how many; with a null buffer,
// the number of bytes there are (the form of the Windows calls that hand out data).
inline uint32_t copyOut(const std::vector<uint8_t>& bytes, uint32_t size, void* buffer) {
    const auto total = uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX));
    if (!buffer)
        return total;
    const uint32_t count = std::min(size, total);
    std::copy_n(bytes.data(), count, static_cast<uint8_t*>(buffer));
    return count;
}

inline void putLE16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void putLE32(std::vector<uint8_t>& out, uint32_t v) {
    putLE16(out, uint16_t(v));
    putLE16(out, uint16_t(v >> 16));
}

inline void setLE32(std::vector<uint8_t>& out, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[offset + i] = uint8_t(v >> (8 * i));
}

}  // namespace KvoWin
