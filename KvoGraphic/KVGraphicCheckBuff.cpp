#include "KvoGraphic/KVGraphicCheckBuff.h"

#include <algorithm>
#include <cstring>

#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/StreamState.h"
#include "common/KVGzipStream.h"

namespace KvoGraphic {

KVGraphicCheckBuff::KVGraphicCheckBuff(KVGraphicFileInfo* fileInfo)
    : fileInfo_(fileInfo), stream_(fileInfo ? fileInfo->getLocalStream() : nullptr) {}

KVGraphicCheckBuff::~KVGraphicCheckBuff() { close(); }

bool KVGraphicCheckBuff::fill(uint64_t n) {
    if (!stream_)
        return false;
    // Each pass adds one block or ends the data, so the loop ends.
    while (n > available_ && !eof_) {
        chunks_.push_back(std::make_unique<Block>());
        stream_->read(reinterpret_cast<char*>(chunks_.back()->data()), kBlockSize);
        const auto count = static_cast<uint64_t>(std::max<std::streamsize>(stream_->gcount(), 0));
        available_ += count;
        if (count < kBlockSize)
            eof_ = true;
    }
    recoverStream(*stream_);
    return available_ >= n;
}

bool KVGraphicCheckBuff::has(uint64_t offset, uint64_t length) {
    if (length > UINT64_MAX - offset)
        return false;
    return fill(offset + length);
}

uint8_t KVGraphicCheckBuff::getByte(uint64_t offset) const { return inBuffer(offset, 1) ? at(offset) : 0; }

uint16_t KVGraphicCheckBuff::getLE16(uint64_t offset) const {
    if (!inBuffer(offset, 2))
        return 0;
    return static_cast<uint16_t>(at(offset) | at(offset + 1) << 8);
}

uint16_t KVGraphicCheckBuff::getBE16(uint64_t offset) const {
    if (!inBuffer(offset, 2))
        return 0;
    return static_cast<uint16_t>(at(offset) << 8 | at(offset + 1));
}

uint32_t KVGraphicCheckBuff::getLE32(uint64_t offset) const {
    if (!inBuffer(offset, 4))
        return 0;
    return getLE16(offset) | static_cast<uint32_t>(getLE16(offset + 2)) << 16;
}

uint32_t KVGraphicCheckBuff::getBE32(uint64_t offset) const {
    if (!inBuffer(offset, 4))
        return 0;
    return static_cast<uint32_t>(getBE16(offset)) << 16 | getBE16(offset + 2);
}

bool KVGraphicCheckBuff::copyBytes(uint64_t offset, uint64_t length, unsigned char* out) {
    if (!has(offset, length))
        return false;
    for (uint64_t i = 0; i < length; ++i)
        out[i] = at(offset + i);
    return true;
}

bool KVGraphicCheckBuff::matches(uint64_t offset, std::string_view bytes) {
    if (!has(offset, bytes.size()))
        return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (at(offset + i) != static_cast<unsigned char>(bytes[i]))
            return false;
    return true;
}

int64_t KVGraphicCheckBuff::find(uint64_t start, int length, const unsigned char* pattern, uint64_t limit) {
    if (length < 1)
        return -1;
    const std::string_view wanted(reinterpret_cast<const char*>(pattern), static_cast<size_t>(length));
    // p grows every pass; the search ends at the limit or where the data cannot hold the pattern.
    for (uint64_t p = start; p < static_cast<uint64_t>(INT64_MAX); ++p) {
        if (limit != 0 && p >= limit)
            return -1;
        if (!matches(p, wanted)) {
            if (!inBuffer(p, wanted.size()))
                return -1;
            continue;
        }
        return static_cast<int64_t>(p);
    }
    return -1;
}

std::string KVGraphicCheckBuff::readUntil(uint64_t start, int length, const unsigned char* pattern) {
    const int64_t found = find(start, length, pattern, 0);
    const uint64_t end = found < 0 ? available_ : static_cast<uint64_t>(found);
    std::string text;
    if (start >= end)
        return text;
    text.reserve(end - start);
    // Copied block by block: each pass copies the rest of one block.
    for (uint64_t o = start; o < end;) {
        const uint64_t inBlock = std::min<uint64_t>(kBlockSize - (o & (kBlockSize - 1)), end - o);
        text.append(reinterpret_cast<const char*>(&(*chunks_[o >> 10])[o & (kBlockSize - 1)]), inBlock);
        o += inBlock;
    }
    return text;
}

void KVGraphicCheckBuff::checkGzip() {
    if (gzipChecked_)
        return;
    gzipChecked_ = true;
    if (!fill(2) || getByte(0) != 0x1F || getByte(1) != 0x8B)
        return;
    dropBlocks();
    gzipStream_ = std::make_unique<KvoCommon::KVGzipStream>(*stream_);
    stream_ = gzipStream_.get();
}

std::istream* KVGraphicCheckBuff::getStream() {
    if (gzipStream_) {
        gzipStream_.reset();
        stream_ = nullptr;
        if (std::istream* source = fileInfo_->getLocalStream()) {
            rewindStream(*source);
            gzipStream_ = std::make_unique<KvoCommon::KVGzipStream>(*source);
            stream_ = gzipStream_.get();
        }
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
    if (closed_)
        return;
    closed_ = true;
    dropBlocks();
    gzipStream_.reset();
    stream_ = nullptr;
    if (fileInfo_)
        fileInfo_->releaseLocalStream();
}

void KVGraphicCheckBuff::dropBlocks() {
    chunks_.clear();
    available_ = 0;
    eof_ = false;
}

}  // namespace KvoGraphic
