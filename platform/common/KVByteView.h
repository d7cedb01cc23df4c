/*
 * Wraps a span of bytes it does not own, so the bytes must outlive the view and each view cut from
 * it. The field readers test the whole field with has() first and then assemble it from bytes, so
 * neither alignment nor the machine's byte order matters. The raw access through data(), span()
 * and the iterators carries no such test.
 */
#pragma once
// The one bounds-checked way to read fields of untrusted bytes: offsets and lengths are checked in
// 64-bit arithmetic, and a field that reaches past the data reads as 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace KvoCommon {

class KVByteView {
public:
    constexpr KVByteView() = default;
    constexpr KVByteView(std::span<const uint8_t> data) : data_(data) {}
    KVByteView(const void* data, uint64_t size) : data_(static_cast<const uint8_t*>(data), size_t(size)) {}

    constexpr uint64_t size() const { return data_.size(); }
    constexpr bool empty() const { return data_.empty(); }
    constexpr const uint8_t* data() const { return data_.data(); }
    constexpr std::span<const uint8_t> span() const { return data_; }
    constexpr operator std::span<const uint8_t>() const { return data_; }
    constexpr auto begin() const { return data_.begin(); }
    constexpr auto end() const { return data_.end(); }
    constexpr uint8_t operator[](uint64_t offset) const { return u8(offset); }

    // Subtracting after the first test keeps huge values from wrapping, as offset + length could.
    // With 10 bytes, offset 8 and length 4 fail because 4 > 2; offset 10 with length 0 passes.
    constexpr bool has(uint64_t offset, uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    constexpr uint8_t u8(uint64_t offset) const { return has(offset, 1) ? data_[offset] : 0; }
    constexpr uint16_t le16(uint64_t offset) const {
        return has(offset, 2) ? uint16_t(data_[offset] | data_[offset + 1] << 8) : 0;
    }
    constexpr uint32_t le32(uint64_t offset) const {
        // The outer test makes a cut-off field read as 0 as a whole. With 3 bytes left, the low
        // half alone would still pass its own test and give a partial number.
        return has(offset, 4) ? uint32_t(le16(offset)) | uint32_t(le16(offset + 2)) << 16 : 0;
    }
    constexpr uint64_t le64(uint64_t offset) const {
        return has(offset, 8) ? uint64_t(le32(offset)) | uint64_t(le32(offset + 4)) << 32 : 0;
    }
    constexpr uint16_t be16(uint64_t offset) const {
        return has(offset, 2) ? uint16_t(data_[offset] << 8 | data_[offset + 1]) : 0;
    }
    constexpr uint32_t be24(uint64_t offset) const {
        // Bytes 01 02 03 give 0x010203.
        return has(offset, 3) ? uint32_t(data_[offset]) << 16 | uint32_t(be16(offset + 1)) : 0;
    }
    constexpr uint32_t be32(uint64_t offset) const {
        return has(offset, 4) ? uint32_t(be16(offset)) << 16 | uint32_t(be16(offset + 2)) : 0;
    }
    // The signed readers reinterpret the same bits: FF FF gives -1. A field past the end still
    // gives 0.
    constexpr int16_t sle16(uint64_t offset) const { return int16_t(le16(offset)); }
    constexpr int32_t sle32(uint64_t offset) const { return int32_t(le32(offset)); }
    constexpr int16_t sbe16(uint64_t offset) const { return int16_t(be16(offset)); }
    constexpr int32_t sbe32(uint64_t offset) const { return int32_t(be32(offset)); }

    // The bytes from `offset`, at most `length` of them (fewer at the end of the data, none past it).
    constexpr KVByteView sub(uint64_t offset, uint64_t length = UINT64_MAX) const {
        if (offset >= data_.size())
            return {};
        // The early return keeps the subtraction from wrapping, and the minimum keeps subspan
        // within its precondition: of 10 bytes, sub(8, 4) gives the last 2.
        return KVByteView(data_.subspan(size_t(offset), size_t(std::min<uint64_t>(length, data_.size() - offset))));
    }

private:
    std::span<const uint8_t> data_;
};

}  // namespace KvoCommon
