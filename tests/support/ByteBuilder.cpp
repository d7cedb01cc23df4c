/*
 * Collects bytes in memory for test fixtures and offers the checksum, compression and file helpers
 * that go with them. The multi-byte writers are built on u8, so byte order is decided by the order
 * of calls and not by the host machine. Appending calls and patches return the builder for
 * chaining; a patch overwrites bytes already written, for values known only later. Failed
 * compression or file access throws, which ends a test early with a message.
 */
#include "support/ByteBuilder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

namespace kvotest {

ByteBuilder& ByteBuilder::u8(uint8_t v) { data_.push_back(v); return *this; }
ByteBuilder& ByteBuilder::le16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
ByteBuilder& ByteBuilder::le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
ByteBuilder& ByteBuilder::be16(uint16_t v) { return u8(v >> 8).u8(v & 0xFF); }
ByteBuilder& ByteBuilder::be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }

ByteBuilder& ByteBuilder::leF32(float v) {
    uint32_t bits;
    // Copies the bit pattern without a numeric conversion: 1.0f has the bits 3F800000 and is
    // written as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    return le32(bits);
}

ByteBuilder& ByteBuilder::leF64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return le32(uint32_t(bits)).le32(uint32_t(bits >> 32));
}

ByteBuilder& ByteBuilder::bytes(const std::vector<uint8_t>& v) {
    data_.insert(data_.end(), v.begin(), v.end());
    return *this;
}

ByteBuilder& ByteBuilder::text(std::string_view s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
}

ByteBuilder& ByteBuilder::zeros(size_t n) { return fill(0, n); }
ByteBuilder& ByteBuilder::fill(uint8_t value, size_t n) {
    data_.insert(data_.end(), n, value);
    return *this;
}

ByteBuilder& ByteBuilder::patchLE16(size_t offset, uint16_t v) {
    // at() throws std::out_of_range for an offset beyond the data, so a patch can't make the
    // buffer grow.
    data_.at(offset) = v & 0xFF;
    data_.at(offset + 1) = v >> 8;
    return *this;
}

ByteBuilder& ByteBuilder::patchLE32(size_t offset, uint32_t v) {
    patchLE16(offset, v & 0xFFFF);
    return patchLE16(offset + 2, v >> 16);
}

ByteBuilder& ByteBuilder::patchBE32(size_t offset, uint32_t v) {
    // The shift runs 24, 16, 8, 0, which puts the highest byte first.
    for (int i = 0; i < 4; ++i)
        data_.at(offset + i) = uint8_t(v >> (24 - 8 * i));
    return *this;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    // Passing the result of one call as crc to the next continues the checksum over data in
    // pieces.
    return uint32_t(::crc32(crc, data, uInt(size)));
}

namespace {

// windowBits: 15 + 16 gzip, 15 zlib, -15 raw deflate.
std::vector<uint8_t> deflateWith(const std::vector<uint8_t>& data, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The output is sized for the worst case, so a single deflate call with Z_FINISH can complete
    // the stream; it is cut to the real length afterwards.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    // Comes before the result check so that zlib's state is released even when the function
    // throws.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

}  // namespace

std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) { return deflateWith(data, 15 + 16); }
std::vector<uint8_t> zlibDeflate(const std::vector<uint8_t>& data) { return deflateWith(data, 15); }
std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data) { return deflateWith(data, -15); }

std::string toString(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }
std::vector<uint8_t> toBytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string dataPath(std::string_view relative) {
    return std::string(KVO_TEST_DATA_DIR) + "/" + std::string(relative);
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    // The stream buffer iterators copy raw bytes, whitespace included; an empty file gives an
    // empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // One check covers both steps, since a failed open leaves the stream in an error state that
    // the write doesn't clear.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace kvotest
