#pragma once
#include <cstdint>
#include <istream>

#include "common/KVMemStreamBuf.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A read-write stream over a KVMemStreamBuf: empty, or over a source stream (owned when `take`).
class KVO_EXPORT KVMemStream : public std::iostream {
public:
    explicit KVMemStream(std::istream* source = nullptr, size_t blockSize = KVMemStreamBuf::DEFAULT_BLOCK_SIZE,
                         bool take = false)
        : std::iostream(nullptr), buf_(source, blockSize, take) {
        std::iostream::rdbuf(&buf_);
    }

    KVMemStreamBuf* rdbuf() { return &buf_; }
    // The length of the whole data; takes the rest of the source first.
    uint64_t length() { return buf_.length(); }

private:
    KVMemStreamBuf buf_;
};

}  // namespace KvoCommon
