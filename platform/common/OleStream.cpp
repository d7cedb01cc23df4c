#include "common/OleStream.h"

#include <algorithm>
#include <gsf/gsf.h>

namespace KvoCommon {

OleStream::~OleStream() { g_object_unref(input_); }

uint32_t OleStream::read(void* dest, uint32_t count) {
    const gsf_off_t remaining = gsf_input_remaining(input_);
    const auto n = uint32_t(std::min<gsf_off_t>(count, std::max<gsf_off_t>(remaining, 0)));
    if (n == 0 || !gsf_input_read(input_, n, static_cast<guint8*>(dest)))
        return 0;
    return n;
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
