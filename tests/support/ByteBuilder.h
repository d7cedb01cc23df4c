#pragma once
// Builds test fixtures byte by byte: little- and big-endian writers, padding, patches, and the
// checksums and compressors that the formats need (crc32, gzip, zlib and raw deflate).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvotest {

class ByteBuilder {
public:
    ByteBuilder& u8(uint8_t v);
    ByteBuilder& le16(uint16_t v);
    ByteBuilder& le32(uint32_t v);
    ByteBuilder& be16(uint16_t v);
    ByteBuilder& be32(uint32_t v);
    ByteBuilder& leF32(float v);
    ByteBuilder& leF64(double v);
    ByteBuilder& bytes(const std::vector<uint8_t>& v);
    ByteBuilder& text(std::string_view s);  // the characters, no terminator
    ByteBuilder& zeros(size_t n);
    ByteBuilder& fill(uint8_t value, size_t n);

    // Overwrites bytes at an offset that was already written.
    ByteBuilder& patchLE16(size_t offset, uint16_t v);
    ByteBuilder& patchLE32(size_t offset, uint32_t v);
    ByteBuilder& patchBE32(size_t offset, uint32_t v);

    size_t size() const { return data_.size(); }
    const std::vector<uint8_t>& data() const { return data_; }
    std::string str() const { return std::string(data_.begin(), data_.end()); }

private:
    std::vector<uint8_t> data_;
};

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
std::vector<uint8_t> gzip(const std::vector<uint8_t>& data);
std::vector<uint8_t> zlibDeflate(const std::vector<uint8_t>& data);
std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data);

std::string toString(const std::vector<uint8_t>& data);
std::vector<uint8_t> toBytes(std::string_view s);

// Path of a committed fixture below tests/data.
std::string dataPath(std::string_view relative);
std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace kvotest
