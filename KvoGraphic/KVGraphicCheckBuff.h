#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unicode/unistr.h>
#include <vector>

#include "common/KvoExport.h"

namespace KvoGraphic {

using icu::UnicodeString;
class KVGraphicFileInfo;

// Look-ahead buffer through which format tests and header readers see a picture's bytes. It
// reads the source in 1024-byte blocks only as far as asked, keeps what it read (every test sees
// the same bytes from offset 0), and can switch once to the gunzipped data.
//
// Every access is bounds-checked in 64-bit arithmetic: `has` makes a range available when the
// data holds it, and the readers give 0 (and `find` -1) for any byte not in the buffer, so a
// range past the data is short data, never a read outside the blocks.
class KVO_EXPORT KVGraphicCheckBuff {
public:
    static constexpr uint32_t kBlockSize = 1024;

    explicit KVGraphicCheckBuff(KVGraphicFileInfo* fileInfo);
    ~KVGraphicCheckBuff();
    KVGraphicCheckBuff(const KVGraphicCheckBuff&) = delete;
    KVGraphicCheckBuff& operator=(const KVGraphicCheckBuff&) = delete;

    // Reads ahead until at least `n` bytes are available or the data ends; true when they are.
    bool fill(uint64_t n);
    // True when the `length` bytes at `offset` are in the data (reading ahead as needed).
    bool has(uint64_t offset, uint64_t length);
    // Number of bytes read so far.
    uint64_t getAvailable() const { return available_; }

    // Integers at an offset, from bytes already read (`fill` or `has` first); 0 when any byte
    // of the value lies beyond what was read. Values may straddle two blocks.
    uint8_t getByte(uint64_t offset) const;
    uint16_t getLE16(uint64_t offset) const;
    uint16_t getBE16(uint64_t offset) const;
    uint32_t getLE32(uint64_t offset) const;
    uint32_t getBE32(uint64_t offset) const;

    // True when the data at `offset` starts with `bytes` (reading ahead as needed).
    bool matches(uint64_t offset, std::string_view bytes);
    // Copies the `length` bytes at `offset` into `out`; false (nothing copied) on short data.
    bool copyBytes(uint64_t offset, uint64_t length, unsigned char* out);

    // First offset p >= start where the `length` bytes of `pattern` occur, or -1. A `limit`
    // other than 0 ends the search before offset `limit`; without one it runs to the data's end.
    int64_t find(uint64_t start, int length, const unsigned char* pattern, uint64_t limit = 0);
    // The bytes from `start` up to the next occurrence of `pattern` (or to the end of the data).
    std::string readUntil(uint64_t start, int length, const unsigned char* pattern);

    // When the data starts with 1F 8B, switches to the gunzipped data (offsets then count from
    // the start of the decompressed bytes). Runs once; later calls do nothing.
    void checkGzip();
    bool isGzip() const { return gzipStream_ != nullptr; }

    // The data from its start (decompressed after a gzip switch), for readers that parse the
    // whole stream themselves. Empties the blocks; null when there is no source.
    std::istream* getStream();
    UnicodeString getFileName() const;
    KVGraphicFileInfo* getFileInfo() const { return fileInfo_; }

    // Offset of the PostScript section found by the EPS test, for the EPS header reader.
    uint32_t getEpsOffset() const { return epsOffset_; }
    void setEpsOffset(uint32_t offset) { epsOffset_ = offset; }

    // Frees the blocks and the gunzip stream and lets the file info release its stream.
    void close();

private:
    using Block = std::array<unsigned char, kBlockSize>;

    // True when [offset, offset + length) lies inside the bytes read; the one bounds check.
    bool inBuffer(uint64_t offset, uint64_t length) const {
        return offset <= available_ && length <= available_ - offset;
    }
    unsigned char at(uint64_t offset) const { return (*chunks_[offset >> 10])[offset & (kBlockSize - 1)]; }
    void dropBlocks();

    bool closed_ = false;
    KVGraphicFileInfo* fileInfo_;            // not counted: the load that made the buffer holds it
    std::istream* stream_ = nullptr;         // the file info's stream, or gzipStream_
    std::unique_ptr<std::istream> gzipStream_;
    std::vector<std::unique_ptr<Block>> chunks_;
    uint64_t available_ = 0;
    bool eof_ = false;
    bool gzipChecked_ = false;
    uint32_t epsOffset_ = 0;
};

}  // namespace KvoGraphic
