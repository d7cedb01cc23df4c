/*
 * Serves reads at any offset from cached blocks: the getters go through field, length questions
 * through reach, and both rely on block to find, seek to or read forward to a block. readBlock
 * narrows two bounds on the data's length, available_ from below and end_ from above, so that
 * settled questions need no more input. A change of source takes both useStream and dropBlocks,
 * since blocks and bounds describe the old bytes. Pointers and views into a block hold only until
 * a later read evicts it.
 */
#include "KvoGraphic/KVGraphicCheckBuff.h"

#include <algorithm>
#include <cstring>

#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/StreamState.h"
#include "common/KVGzipStream.h"
#include "common/OleCompFile.h"

namespace KvoGraphic {

using KvoCommon::KVByteView;

namespace {

// Must match kBlockSize, as 1 << 10 is 1024: offset 2500 is byte 452 of block 2.
constexpr unsigned kShift = 10;
constexpr uint64_t kMask = KVGraphicCheckBuff::kBlockSize - 1;
constexpr uint64_t kMaxBlocks = kCheckBuffMaxBytes / KVGraphicCheckBuff::kBlockSize;
constexpr uint64_t kKeptStartBlocks = kCheckBuffKeptStart / KVGraphicCheckBuff::kBlockSize;

// A stream whose position can be told can be sought to any block.
bool canSeek(std::istream& stream) {
    // tellg gives -1 on a stream in a failed state, which would pass for a source that cannot
    // seek.
    recoverStream(stream);
    const bool seekable = stream.tellg() >= 0;
    recoverStream(stream);
    return seekable;
}

}  // namespace

KVGraphicCheckBuff::KVGraphicCheckBuff(KVGraphicFileInfo* fileInfo) : fileInfo_(fileInfo) {
    useStream(fileInfo ? fileInfo->getLocalStream() : nullptr);
}

KVGraphicCheckBuff::~KVGraphicCheckBuff() { close(); }

void KVGraphicCheckBuff::useStream(std::istream* stream) {
    stream_ = stream;
    // gzipStream_ must be set before this call, or the decompressed stream would be probed for
    // seeking like a plain one.
    seekable_ = stream && !gzipStream_ && canSeek(*stream);
    position_ = 0;
}

bool KVGraphicCheckBuff::fill(uint64_t n) { return reach(n, true); }

bool KVGraphicCheckBuff::has(uint64_t offset, uint64_t length) {
    // Written as a subtraction because offset + length could wrap to a small number and pass the
    // test.
    if (length > UINT64_MAX - offset)
        return false;
    // An empty range may start right at the data's end, but not beyond it.
    if (length == 0)
        return reach(offset, false);
    return block(offset >> kShift) && reach(offset + length, false);
}

bool KVGraphicCheckBuff::reach(uint64_t n, bool keepPassed) const {
    if (!stream_)
        return false;
    // The two bounds answer without reading where they can. This test also takes n = 0, which
    // would wrap in n - 1 below.
    if (n <= available_)
        return true;
    if (n > end_)
        return false;
    // Reading the block of the last wanted byte settles the question: n = 1024 needs block 0, n =
    // 1025 needs block 1. That block may be short, hence the second comparison.
    block((n - 1) >> kShift, keepPassed);
    return n <= available_;
}

const KVGraphicCheckBuff::Block* KVGraphicCheckBuff::block(uint64_t number, bool keepPassed) const {
    if (number == lastNumber_)
        return last_;
    if (const auto it = blocks_.find(number); it != blocks_.end()) {
        lastNumber_ = number;
        return last_ = it->second.get();
    }
    const uint64_t start = number << kShift;
    // field may ask for the block after the highest addressable one, whose start would wrap to 0;
    // the range test on the number refuses it.
    if (!stream_ || number > (UINT64_MAX >> kShift) || start >= end_)
        return nullptr;
    if (seekable_) {
        recoverStream(*stream_);
        if (!stream_->seekg(static_cast<std::streamoff>(start))) {
            // A failed seek caps the data at this block's start, but never below what has already
            // been read.
            end_ = std::max(available_, std::min(end_, start));
            recoverStream(*stream_);
            return nullptr;
        }
        return keep(number, readBlock(number));
    }
    // Forward only: a block passed without being kept is gone, and the data past the forward
    // limit counts as short. Each pass reads the next block or ends the data.
    if (start < position_ || start >= kCheckBuffMaxForwardRead)
        return nullptr;
    for (uint64_t next = position_ >> kShift; next < number; ++next) {
        std::unique_ptr<Block> passed = readBlock(next);
        if (!passed)
            return nullptr;
        // The protected first blocks are kept even when merely passed, because the stream cannot
        // go back for them.
        if (keepPassed || next < kKeptStartBlocks)
            keep(next, std::move(passed));
    }
    return keep(number, readBlock(number));
}

std::unique_ptr<KVGraphicCheckBuff::Block> KVGraphicCheckBuff::readBlock(uint64_t number) const {
    const uint64_t start = number << kShift;
    auto data = std::make_unique<Block>();
    stream_->read(reinterpret_cast<char*>(data->bytes.data()), kBlockSize);
    data->size = static_cast<uint64_t>(std::max<std::streamsize>(stream_->gcount(), 0));
    recoverStream(*stream_);
    position_ = start + data->size;
    // A short block fixes the end: 300 bytes in block 2 put it at 2 * 1024 + 300 = 2348, and both
    // bounds meet there.
    if (data->size < kBlockSize)
        end_ = std::max(available_, std::min(end_, position_));
    if (data->size == 0)
        return nullptr;
    // Holds even if earlier blocks were skipped by seeking, since data that reaches this position
    // also has the bytes before it.
    available_ = std::max(available_, position_);
    return data;
}

const KVGraphicCheckBuff::Block* KVGraphicCheckBuff::keep(uint64_t number, std::unique_ptr<Block> data) const {
    if (!data)
        return nullptr;
    // The first blocks stay; of the others the oldest goes once the buffer is full.
    while (blocks_.size() >= kMaxBlocks && !dropOrder_.empty()) {
        blocks_.erase(dropOrder_.front());
        // The cached last_ would otherwise point into the freed block, and block returns it
        // without a lookup.
        if (dropOrder_.front() == lastNumber_)
            lastNumber_ = UINT64_MAX;
        dropOrder_.pop_front();
    }
    if (number >= kKeptStartBlocks)
        dropOrder_.push_back(number);
    lastNumber_ = number;
    // Moving the owner into the map leaves the block at the same address, so last_ stays valid.
    last_ = data.get();
    blocks_[number] = std::move(data);
    return last_;
}

KVByteView KVGraphicCheckBuff::field(uint64_t offset, uint64_t length, FieldBytes& scratch) const {
    const Block* first = length <= UINT64_MAX - offset ? block(offset >> kShift) : nullptr;
    if (!first)
        return {};
    // A field inside one block is viewed in place. getLE32(1022) finds two bytes here and fetches
    // the other two from the next block.
    const KVByteView head = first->view().sub(offset & kMask, length);
    if (head.size() == length)
        return head;
    // The head is copied before the next block is read, which may drop the first one.
    std::copy(head.begin(), head.end(), scratch.begin());
    const Block* second = block((offset >> kShift) + 1);
    const KVByteView tail = second ? second->view().sub(0, length - head.size()) : KVByteView();
    std::copy(tail.begin(), tail.end(), scratch.begin() + head.size());
    return {scratch.data(), head.size() + tail.size()};
}

uint8_t KVGraphicCheckBuff::getByte(uint64_t offset) const {
    // Must outlive the decoding, as the returned view may point into it.
    FieldBytes scratch;
    return field(offset, 1, scratch).u8(0);
}

uint16_t KVGraphicCheckBuff::getLE16(uint64_t offset) const {
    FieldBytes scratch;
    return field(offset, 2, scratch).le16(0);
}

uint16_t KVGraphicCheckBuff::getBE16(uint64_t offset) const {
    FieldBytes scratch;
    return field(offset, 2, scratch).be16(0);
}

uint32_t KVGraphicCheckBuff::getLE32(uint64_t offset) const {
    FieldBytes scratch;
    return field(offset, 4, scratch).le32(0);
}

uint32_t KVGraphicCheckBuff::getBE32(uint64_t offset) const {
    FieldBytes scratch;
    return field(offset, 4, scratch).be32(0);
}

bool KVGraphicCheckBuff::copyBytes(uint64_t offset, uint64_t length, unsigned char* out) {
    if (!has(offset, length))
        return false;
    // Each pass copies what one block holds of the range.
    for (uint64_t o = offset; o < offset + length;) {
        const Block* data = block(o >> kShift);
        const KVByteView piece = data ? data->view().sub(o & kMask, offset + length - o) : KVByteView();
        if (piece.empty())
            return false;
        out = std::copy(piece.begin(), piece.end(), out);
        o += piece.size();
    }
    return true;
}

bool KVGraphicCheckBuff::matches(uint64_t offset, std::string_view bytes) {
    // Needed besides the byte comparison: getByte gives 0 past the data, which would match a zero
    // in the pattern.
    if (!has(offset, bytes.size()))
        return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (getByte(offset + i) != static_cast<uint8_t>(bytes[i]))
            return false;
    return true;
}

int64_t KVGraphicCheckBuff::find(uint64_t start, int length, const unsigned char* pattern, uint64_t limit) {
    if (length < 1)
        return -1;
    const std::string_view wanted(reinterpret_cast<const char*>(pattern), static_cast<size_t>(length));
    // The result is signed, so offsets stop at INT64_MAX. The limit binds only the first byte of a
    // match: with limit 100, a four-byte pattern at 98 is still found.
    const uint64_t stop = limit == 0 ? static_cast<uint64_t>(INT64_MAX) : std::min<uint64_t>(limit, INT64_MAX);
    // Each pass looks for the first byte in the rest of one block, and p grows every pass; the
    // search ends at the limit or where the data cannot hold the pattern.
    for (uint64_t p = start; p < stop;) {
        const Block* data = block(p >> kShift);
        const KVByteView rest = data ? data->view().sub(p & kMask, stop - p) : KVByteView();
        if (rest.empty())
            return -1;
        const void* hit = std::memchr(rest.data(), static_cast<uint8_t>(wanted[0]), rest.size());
        if (!hit) {
            p += rest.size();
            continue;
        }
        p += static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - rest.data());
        if (!has(p, wanted.size()))
            return -1;
        if (matches(p, wanted))
            return static_cast<int64_t>(p);
        // Advances by a single byte so that overlapping starts are tried: "aab" in "aaab" fails at
        // 0 and is found at 1.
        ++p;
    }
    return -1;
}

std::string KVGraphicCheckBuff::readUntil(uint64_t start, int length, const unsigned char* pattern) {
    // The smaller of the two terms keeps the sum from wrapping for a start near the top of the
    // range.
    const uint64_t cap = start + std::min(kCheckBuffMaxTextBytes, UINT64_MAX - start);
    const int64_t found = find(start, length, pattern, cap);
    const uint64_t end = found < 0 ? cap : static_cast<uint64_t>(found);
    std::string text;
    // Each pass appends what one block holds of the text; the data's end ends it early.
    for (uint64_t o = start; o < end;) {
        const Block* data = block(o >> kShift);
        const KVByteView piece = data ? data->view().sub(o & kMask, end - o) : KVByteView();
        if (piece.empty())
            break;
        text.append(piece.begin(), piece.end());
        o += piece.size();
    }
    return text;
}

void KVGraphicCheckBuff::checkGzip() {
    if (gzipChecked_)
        return;
    gzipChecked_ = true;
    if (!fill(2) || getByte(0) != 0x1F || getByte(1) != 0x8B)
        return;
    // The kept blocks hold compressed bytes, which must not answer for the same offsets of the
    // decompressed data.
    dropBlocks();
    gzipStream_ = std::make_unique<KvoCommon::KVGzipStream>(*stream_);
    useStream(gzipStream_.get());
}

std::istream* KVGraphicCheckBuff::getStream() {
    if (gzipStream_) {
        // Decompression runs forward only, so a fresh start takes a new gzip stream over the
        // rewound source.
        gzipStream_.reset();
        // fileInfo_ needs no null test here: a gzip stream exists only if the file info supplied a
        // source.
        std::istream* source = fileInfo_->getLocalStream();
        if (source) {
            rewindStream(*source);
            gzipStream_ = std::make_unique<KvoCommon::KVGzipStream>(*source);
        }
        useStream(gzipStream_.get());
    } else if (stream_) {
        rewindStream(*stream_);
    }
    dropBlocks();
    return stream_;
}

UnicodeString KVGraphicCheckBuff::getFileName() const {
    return fileInfo_ ? UnicodeString(fileInfo_->getOrgFileName()) : UnicodeString();
}

void KVGraphicCheckBuff::close() {
    // The destructor calls this again after an explicit close; the flag keeps the file info's
    // stream from being released twice.
    if (closed_)
        return;
    closed_ = true;
    workbook_.reset();
    dropBlocks();
    // Goes before the release below, because it reads from the file info's stream.
    gzipStream_.reset();
    stream_ = nullptr;
    if (fileInfo_)
        fileInfo_->releaseLocalStream();
}

void KVGraphicCheckBuff::keepWorkbook(std::unique_ptr<KvoCommon::OleWorkbook> opened) {
    workbook_ = std::move(opened);
}

// The move empties the member, so a second call returns null.
std::unique_ptr<KvoCommon::OleWorkbook> KVGraphicCheckBuff::takeWorkbook() { return std::move(workbook_); }

void KVGraphicCheckBuff::dropBlocks() {
    blocks_.clear();
    dropOrder_.clear();
    lastNumber_ = UINT64_MAX;
    last_ = nullptr;
    available_ = 0;
    end_ = UINT64_MAX;
}

}  // namespace KvoGraphic
