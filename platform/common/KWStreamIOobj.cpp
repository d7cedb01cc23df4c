#include "common/KWStreamIOobj.h"

#include <gsf/gsf.h>

namespace KvoCommon {

namespace {

// Bytes read from the stream at a time.
constexpr size_t kReadBlock = 65536;

}  // namespace

KWStreamIOobj::KWStreamIOobj(std::istream* stream) {
    if (!stream || !*stream)
        return;
    // The bytes go, a block at a time, into one buffer that the memory input takes over and frees
    // with g_free. Each pass reads a block or ends.
    guint8* bytes = nullptr;
    size_t size = 0;
    for (std::streamsize got = 0;; size += size_t(got)) {
        bytes = static_cast<guint8*>(g_realloc(bytes, size + kReadBlock));
        got = stream->rdbuf()->sgetn(reinterpret_cast<char*>(bytes) + size, std::streamsize(kReadBlock));
        if (got <= 0)
            break;
    }
    if (size == 0) {
        g_free(bytes);
        return;
    }
    input_ = gsf_input_memory_new(static_cast<guint8*>(g_realloc(bytes, size)), gsf_off_t(size), TRUE);
}

}  // namespace KvoCommon
