#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <vector>

#include "common/KVReadBuf.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// Memory in blocks of a fixed size, read and written at one shared position. It may sit over a
// source stream, whose bytes it takes block by block as reads and seeks reach them, and keeps.
// A source that ends in the bad state makes a read at the end of the data fail as bad, so that a
// broken source is not taken for a short one. It may also read bytes that it borrows in place,
// until it copies them into blocks of its own (before any write or new source).
class KVO_EXPORT KVMemStreamBuf : public KVReadBuf {
public:
    static constexpr size_t DEFAULT_BLOCK_SIZE = 8192;

    explicit KVMemStreamBuf(std::istream* source = nullptr, size_t blockSize = DEFAULT_BLOCK_SIZE, bool take = false);
    ~KVMemStreamBuf() override;
    KVMemStreamBuf(const KVMemStreamBuf&) = delete;
    KVMemStreamBuf& operator=(const KVMemStreamBuf&) = delete;

    // Replaces the source (deleting an owned one); its bytes follow what is stored already.
    void setSource(std::istream* source, bool take);
    // The length of the whole data; takes the rest of the source first.
    uint64_t length();
    // Drops the data and the source.
    void remove();
    // Drops what it holds and reads the `size` bytes at `data` in place as its data; the caller
    // keeps them alive and unchanged until copyBorrowed, remove or the end of this buffer.
    void borrow(const char* data, uint64_t size);
    // Copies borrowed bytes into blocks of its own; does nothing when it borrows none.
    void copyBorrowed();

    // Room to write at the position in place, up to the end of its block, made as a write makes
    // it; the bytes written there become data when `written` counts them. A writer that makes
    // its text in this room needs no buffer of its own to copy from. Nothing else may use this
    // buffer in between.
    std::span<char> writeRoom();
    // Moves the position past `count` bytes written at the start of writeRoom's room.
    void written(size_t count) noexcept;

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    uint64_t tell() const { return areaStart_ + static_cast<uint64_t>(gptr() - eback()); }
    void moveTo(uint64_t position);
    // Takes the next piece of the source; false when there is none.
    bool pullSource();
    void releaseSource();
    char* reserve(uint64_t position);

    size_t blockSize_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    const char* borrowed_ = nullptr;  // the data read in place, or null when blocks_ hold it
    uint64_t size_ = 0;
    uint64_t areaStart_ = 0;  // position of eback(), or the position itself without a get area
    std::istream* source_ = nullptr;
    bool ownsSource_ = false;
    bool sourceBad_ = false;
};

}  // namespace KvoCommon
