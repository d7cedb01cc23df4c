/*
 * Holds stream data in blocks of equal size, filled by writes and, on demand, from a source
 * stream; borrowed memory can stand in for the blocks until the first write. Reads see one block
 * at a time as the get area, set up by underflow. Writes go straight into the blocks through
 * writeRoom and written. Methods that change the data save the position first and finish with
 * moveTo, so that no old get area stays in use.
 */
#include "common/KVMemStreamBuf.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace KvoCommon {

// A block size of 0 would make reserve divide by zero, so the default replaces it.
KVMemStreamBuf::KVMemStreamBuf(std::istream* source, size_t blockSize, bool take)
    : blockSize_(blockSize ? blockSize : DEFAULT_BLOCK_SIZE), source_(source), ownsSource_(take) {}

KVMemStreamBuf::~KVMemStreamBuf() { releaseSource(); }

// Clearing both fields makes a second call harmless, such as the destructor's after the source ran
// out.
void KVMemStreamBuf::releaseSource() {
    if (ownsSource_)
        delete source_;
    source_ = nullptr;
    ownsSource_ = false;
}

// Data already taken stays, but what the old source had not yet given is lost. Copying borrowed
// bytes first keeps borrowed_ and source_ from being set together, as pullSource stores into
// blocks.
void KVMemStreamBuf::setSource(std::istream* source, bool take) {
    copyBorrowed();  // the source's bytes go into blocks after the data
    const uint64_t position = tell();
    releaseSource();
    source_ = source;
    ownsSource_ = take;
    sourceBad_ = false;
    moveTo(position);
}

void KVMemStreamBuf::moveTo(uint64_t position) {
    areaStart_ = position;
    // With no get area, the next read has to call underflow, which builds one around the position.
    setg(nullptr, nullptr, nullptr);
}

// With blocks of 4096, position 10000 lies in block 2 at offset 1808, and blocks up to 2 are made
// if absent. New blocks are not initialised, so nothing from size_ on may be read.
char* KVMemStreamBuf::reserve(uint64_t position) {
    const size_t block = static_cast<size_t>(position / blockSize_);
    while (blocks_.size() <= block)
        blocks_.emplace_back(new char[blockSize_]);
    return blocks_[block].get() + position % blockSize_;
}

bool KVMemStreamBuf::pullSource() {
    if (!source_)
        return false;
    // One read stops at the block's end: with size_ 10000 and blocks of 4096, it asks for 2288
    // bytes.
    const size_t room = blockSize_ - static_cast<size_t>(size_ % blockSize_);
    // A short read leaves eof and fail set; only a read that gives nothing ends the source.
    source_->clear(source_->rdstate() & std::ios_base::badbit);
    source_->read(reserve(size_), static_cast<std::streamsize>(room));
    const std::streamsize got = source_->gcount();
    size_ += static_cast<uint64_t>(got);
    if (got > 0)
        return true;
    // This must be read before releaseSource, which may delete the stream.
    sourceBad_ = source_->bad();
    releaseSource();
    return false;
}

// Brings the whole source into memory; the source is then released, so later calls have nothing
// left to pull.
uint64_t KVMemStreamBuf::length() {
    const uint64_t position = tell();
    while (pullSource()) {
    }
    moveTo(position);
    return size_;
}

void KVMemStreamBuf::remove() {
    releaseSource();
    blocks_.clear();
    borrowed_ = nullptr;
    size_ = 0;
    sourceBad_ = false;
    moveTo(0);
}

// The bytes are not copied: the caller must keep them alive until a write, setSource or remove
// ends the borrowing.
void KVMemStreamBuf::borrow(const char* data, uint64_t size) {
    remove();
    borrowed_ = size > 0 ? data : nullptr;
    size_ = borrowed_ ? size : 0;
}

void KVMemStreamBuf::copyBorrowed() {
    if (!borrowed_)
        return;
    const uint64_t position = tell();
    const char* data = std::exchange(borrowed_, nullptr);
    for (uint64_t at = 0; at < size_;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(blockSize_, size_ - at));
        std::memcpy(reserve(at), data + at, piece);
        at += piece;
    }
    moveTo(position);
}

KVMemStreamBuf::int_type KVMemStreamBuf::underflow() {
    const uint64_t position = tell();
    moveTo(position);
    // Each pull adds bytes, and a source that gives none is dropped, so this ends.
    while (position >= size_) {
        if (!pullSource()) {
            // The exception sets the bad bit in the reading stream, whereas a source that merely
            // ran out gives a normal end.
            if (sourceBad_)
                throw std::ios_base::failure("source stream failed");
            return traits_type::eof();
        }
    }
    const uint64_t blockStart = position - position % blockSize_;
    // Borrowed bytes are presented in the same windows as blocks; the get area is only read.
    char* block = borrowed_ ? const_cast<char*>(borrowed_) + blockStart
                            : blocks_[static_cast<size_t>(position / blockSize_)].get();
    // At position 10000 of 10500 with blocks of 4096, the area covers 8192 to 10500 and reading
    // starts 1808 bytes into it.
    const size_t filled = static_cast<size_t>(std::min<uint64_t>(blockSize_, size_ - blockStart));
    areaStart_ = blockStart;
    setg(block, block + (position - blockStart), block + filled);
    return traits_type::to_int_type(*gptr());
}

// The caller fills at most the returned room, which ends with the block, and then calls written
// with the count; until then the bytes do not count as data.
std::span<char> KVMemStreamBuf::writeRoom() {
    copyBorrowed();
    const uint64_t position = tell();
    // Writes go after the whole source, so take it first.
    while (pullSource()) {
    }
    // The bytes written may lie under the get area: it is made anew at the next read.
    moveTo(position);
    return {reserve(position), blockSize_ - static_cast<size_t>(position % blockSize_)};
}

void KVMemStreamBuf::written(size_t count) noexcept {
    const uint64_t position = tell() + count;
    // Writing 100 bytes at 0 into 10000 leaves the size alone; writing them at 9950 makes it
    // 10050.
    size_ = std::max(size_, position);
    moveTo(position);
}

std::streamsize KVMemStreamBuf::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize left = n; left > 0;) {
        const std::span<char> room = writeRoom();
        const size_t piece = static_cast<size_t>(std::min<std::streamsize>(left, static_cast<std::streamsize>(room.size())));
        std::memcpy(room.data(), s, piece);
        written(piece);
        s += piece;
        left -= static_cast<std::streamsize>(piece);
    }
    return std::max<std::streamsize>(n, 0);
}

KVMemStreamBuf::int_type KVMemStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

KVMemStreamBuf::pos_type KVMemStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) {
    const uint64_t position = tell();
    int64_t base = 0;
    if (dir == std::ios_base::cur) {
        base = static_cast<int64_t>(position);
    } else if (dir == std::ios_base::end) {
        base = static_cast<int64_t>(length());
    }
    // Checked before adding: from base 100, an offset of -101 is refused and -100 gives 0.
    if ((off < 0 && base < -static_cast<int64_t>(off)) || (off > 0 && base > INT64_MAX - off))
        return pos_type(off_type(-1));
    const uint64_t target = static_cast<uint64_t>(base + off);
    while (target > size_ && pullSource()) {
    }
    // A target past the end fails and keeps the position; the end itself is allowed, so writes can
    // append there.
    if (target > size_) {
        moveTo(position);
        return pos_type(off_type(-1));
    }
    moveTo(target);
    return pos_type(static_cast<off_type>(target));
}

KVMemStreamBuf::pos_type KVMemStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace KvoCommon
