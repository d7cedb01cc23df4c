#pragma once
// The one way the stand-ins read and write the little-endian fields of picture data.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace KvoWin {

using ByteSpan = std::span<const uint8_t>;

// Fields of untrusted bytes: offsets are checked in 64-bit arithmetic, and a field that reaches
// past the data reads as 0.
class ByteReader {
public:
    explicit ByteReader(ByteSpan data) : data_(data) {}

    uint64_t size() const { return data_.size(); }
    bool has(uint64_t offset, uint64_t length) const { return offset <= data_.size() && length <= data_.size() - offset; }
    uint8_t u8(uint64_t offset) const { return has(offset, 1) ? data_[offset] : 0; }
    uint16_t le16(uint64_t offset) const {
        return has(offset, 2) ? uint16_t(data_[offset] | data_[offset + 1] << 8) : 0;
    }
    uint32_t le32(uint64_t offset) const {
        return has(offset, 4) ? uint32_t(le16(offset)) | uint32_t(le16(offset + 2)) << 16 : 0;
    }
    int16_t sle16(uint64_t offset) const { return int16_t(le16(offset)); }
    int32_t sle32(uint64_t offset) const { return int32_t(le32(offset)); }
    // The bytes from `offset`, at most `length` of them (fewer at the end of the data).
    ByteSpan sub(uint64_t offset, uint64_t length = UINT64_MAX) const {
        if (offset >= data_.size())
            return {};
        return data_.subspan(offset, std::min<uint64_t>(length, data_.size() - offset));
    }

private:
    ByteSpan data_;
};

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
