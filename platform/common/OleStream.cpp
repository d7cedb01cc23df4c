#include "common/OleStream.h"

#include <algorithm>
#include <gsf/gsf.h>

namespace KvoCommon {

OleStream::~OleStream() { g_object_unref(input_); }

namespace {

// The smallest sector of a compound file: a read that fails is retried in steps of this size, so
// that the bytes before a sector the file cannot give are still delivered.
constexpr uint32_t kSmallestSector = 64;

}  // namespace

uint32_t OleStream::read(void* dest, uint32_t count) {
    const gsf_off_t remaining = gsf_input_remaining(input_);
    const auto n = uint32_t(std::min<gsf_off_t>(count, std::max<gsf_off_t>(remaining, 0)));
    auto* out = static_cast<guint8*>(dest);
    if (n == 0 || gsf_input_read(input_, n, out))
        return n;
    // A failed read leaves the position where it was. Each step delivers one piece or ends.
    damaged_ = true;
    uint32_t delivered = 0;
    while (delivered < n) {
        const uint32_t piece = std::min(kSmallestSector, n - delivered);
        if (!gsf_input_read(input_, piece, out + delivered))
            break;
        delivered += piece;
    }
    return delivered;
}

bool OleStream::seek(int64_t offset, int origin) {
    static constexpr GSeekType kOrigins[] = {G_SEEK_SET, G_SEEK_CUR, G_SEEK_END};
    if (origin < 0 || origin > 2)
        return false;
    // gsf_input_seek answers TRUE on failure.
    return !gsf_input_seek(input_, gsf_off_t(offset), kOrigins[origin]);
}

uint64_t OleStream::size() const { return uint64_t(gsf_input_size(input_)); }

}  // namespace KvoCommon
