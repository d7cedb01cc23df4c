#include "common/KWStreamIOobj.h"

#include <algorithm>
#include <gsf/gsf.h>

namespace KvoCommon {

namespace {

// Bytes read from the stream at a time when it cannot tell how many it holds.
constexpr size_t kReadBlock = 65536;
// The most the first read asks for on the stream's word alone; bytes past it are read by blocks.
constexpr size_t kLargestFirstRead = size_t(1) << 26;

// How many bytes the stream holds from its position on, when it can tell by seeking (0 when it
// cannot); the position is left where it was.
size_t bytesLeft(std::streambuf& buffer) {
    const std::streampos here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here < 0)
        return 0;
    const std::streampos end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    if (buffer.pubseekpos(here, std::ios::in) != here || end <= here)
        return 0;
    return size_t(end - here);
}

}  // namespace

KWStreamIOobj::KWStreamIOobj(std::istream* stream) {
    if (!stream || !*stream)
        return;
    // The bytes go into one buffer that the memory input takes over and frees with g_free: sized
    // once when the stream tells its size, else grown a block at a time. Each pass reads or ends.
    std::streambuf& source = *stream->rdbuf();
    guint8* bytes = nullptr;
    size_t size = 0;
    // One byte more than the stream tells, so that a first read ending short shows the end.
    const size_t told = std::min(bytesLeft(source), kLargestFirstRead);
    size_t block = told > 0 ? told + 1 : kReadBlock;
    for (;;) {
        bytes = static_cast<guint8*>(g_realloc(bytes, size + block));
        const std::streamsize got = source.sgetn(reinterpret_cast<char*>(bytes) + size, std::streamsize(block));
        if (got <= 0)
            break;
        size += size_t(got);
        if (size_t(got) < block && std::char_traits<char>::eq_int_type(source.sgetc(), std::char_traits<char>::eof()))
            break;
        block = kReadBlock;
    }
    if (size == 0) {
        g_free(bytes);
        return;
    }
    input_ = gsf_input_memory_new(static_cast<guint8*>(g_realloc(bytes, size)), gsf_off_t(size), TRUE);
}

}  // namespace KvoCommon
