#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unicode/unistr.h>
#include <unordered_map>

#include "common/KVByteView.h"
#include "common/KvoExport.h"

namespace KvoCommon {
struct OleWorkbook;
}

namespace KvoGraphic {

using icu::UnicodeString;
class KVGraphicFileInfo;

// Look-ahead buffer through which format tests and header readers see a picture's bytes. It reads
// the source in 1024-byte blocks, keyed by block number, only where a test asks, and can switch
// once to the gunzipped data; every test sees the same bytes at each offset.
//
// A source that can seek is read block by block where bytes are looked at: asking whether the
// data holds n bytes reads only the block of byte n - 1, and a header at the end of a large file
// costs two blocks. A source that cannot seek (gunzipped data, a pipe) is read forward: what a
// test asks for (a range from the start for `fill`, the range itself for `has` and the getters)
// is kept, the blocks passed on the way to a later range are not, and the data past
// kCheckBuffMaxForwardRead counts as short. At most kCheckBuffMaxBytes are kept; past that the
// block read longest ago goes (never one of the first kCheckBuffKeptStart bytes).
//
// Every access is bounds-checked in 64-bit arithmetic, and the getters read their fields through
// KvoCommon::KVByteView: a field past the data is 0 (and `find` gives -1), short data, never a
// read outside a block.
class KVO_EXPORT KVGraphicCheckBuff {
public:
    static constexpr uint32_t kBlockSize = 1024;

    explicit KVGraphicCheckBuff(KVGraphicFileInfo* fileInfo);
    ~KVGraphicCheckBuff();
    KVGraphicCheckBuff(const KVGraphicCheckBuff&) = delete;
    KVGraphicCheckBuff& operator=(const KVGraphicCheckBuff&) = delete;

    // True when the data holds at least `n` bytes (reading as little as that needs).
    bool fill(uint64_t n);
    // True when the `length` bytes at `offset` are in the data.
    bool has(uint64_t offset, uint64_t length);
    // Number of bytes the data is known to hold so far.
    uint64_t getAvailable() const { return available_; }
    // Bytes of data the buffer holds now.
    uint64_t getKeptBytes() const { return uint64_t{blocks_.size()} * kBlockSize; }

    // Integers at an offset; 0 when any byte of the value lies beyond the data (or, on a source
    // that cannot seek, in a block passed without being kept). Values may straddle two blocks.
    uint8_t getByte(uint64_t offset) const;
    uint16_t getLE16(uint64_t offset) const;
    uint16_t getBE16(uint64_t offset) const;
    uint32_t getLE32(uint64_t offset) const;
    uint32_t getBE32(uint64_t offset) const;

    // True when the data at `offset` starts with `bytes`.
    bool matches(uint64_t offset, std::string_view bytes);
    // Copies the `length` bytes at `offset` into `out`; false on short data.
    bool copyBytes(uint64_t offset, uint64_t length, unsigned char* out);

    // First offset p >= start where the `length` bytes of `pattern` occur, or -1. A `limit`
    // other than 0 ends the search before offset `limit`; without one it runs to the data's end.
    int64_t find(uint64_t start, int length, const unsigned char* pattern, uint64_t limit = 0);
    // The bytes from `start` up to the next occurrence of `pattern`, or to the end of the data,
    // at most kCheckBuffMaxTextBytes of them.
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

    // The compound file and workbook stream that the workbook test opened, for the workbook
    // reader to take over rather than open the data again; dropped when the buffer closes.
    void keepWorkbook(std::unique_ptr<KvoCommon::OleWorkbook> opened);
    std::unique_ptr<KvoCommon::OleWorkbook> takeWorkbook();

    // Frees the blocks and the gunzip stream and lets the file info release its stream.
    void close();

private:
    // A block of the data and the count of its bytes that the data holds (fewer in the last).
    struct Block {
        std::array<uint8_t, kBlockSize> bytes;
        uint64_t size = 0;
        KvoCommon::KVByteView view() const { return {bytes.data(), size}; }
    };
    // Room for the bytes of one field that straddles two blocks.
    using FieldBytes = std::array<uint8_t, 8>;

    // True when the data holds `n` bytes; on a source that cannot seek, the blocks passed on the
    // way are kept when `keepPassed` (a range from the start was asked for).
    bool reach(uint64_t n, bool keepPassed) const;
    // Block `number`, read when it is not kept; null when the data does not reach it.
    const Block* block(uint64_t number, bool keepPassed = false) const;
    // Reads the block that starts where the stream stands; null at the end of the data.
    std::unique_ptr<Block> readBlock(uint64_t number) const;
    const Block* keep(uint64_t number, std::unique_ptr<Block> data) const;
    // The `length` bytes (at most 8) at `offset`, shorter when the data does not hold them all.
    KvoCommon::KVByteView field(uint64_t offset, uint64_t length, FieldBytes& scratch) const;
    void useStream(std::istream* stream);
    void dropBlocks();

    bool closed_ = false;
    KVGraphicFileInfo* fileInfo_;            // not counted: the load that made the buffer holds it
    std::istream* stream_ = nullptr;         // the file info's stream, or gzipStream_
    std::unique_ptr<std::istream> gzipStream_;
    bool seekable_ = false;
    // The blocks are a cache of the data, filled by the const getters too.
    mutable std::unordered_map<uint64_t, std::unique_ptr<Block>> blocks_;
    mutable std::deque<uint64_t> dropOrder_;  // kept blocks that may go, oldest first
    mutable uint64_t lastNumber_ = UINT64_MAX;
    mutable const Block* last_ = nullptr;     // the block looked at last
    mutable uint64_t available_ = 0;          // the data holds at least this many bytes
    mutable uint64_t end_ = UINT64_MAX;       // and at most this many
    mutable uint64_t position_ = 0;           // where a stream that cannot seek stands
    bool gzipChecked_ = false;
    uint32_t epsOffset_ = 0;
    std::unique_ptr<KvoCommon::OleWorkbook> workbook_;
};

}  // namespace KvoGraphic
