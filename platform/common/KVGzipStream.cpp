/*
 * Joins an input stream to an inflating buffer set to gzip, which does the decoding.
 */
#include "common/KVGzipStream.h"

#include "common/KVInflateBuf.h"

namespace KvoCommon {

KVGzipStream::KVGzipStream(std::istream& source)
    : std::istream(nullptr), buf_(makeInflateBuf(source, KVInflateFormat::Gzip)) {
    rdbuf(buf_.get());
}

KVGzipStream::~KVGzipStream() = default;

}  // namespace KvoCommon
