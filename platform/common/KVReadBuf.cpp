/*
 * Copies whole runs out of the get area and calls underflow() only when that area is empty.
 */
#include "common/KVReadBuf.h"

#include <algorithm>
#include <cstring>

namespace KvoCommon {

std::streamsize KVReadBuf::xsgetn(char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        if (gptr() == egptr()) {
            try {
                if (traits_type::eq_int_type(underflow(), traits_type::eof()))
                    break;
            } catch (...) {
                // With nothing copied yet the exception goes on to the caller; otherwise the loop
                // ends and the count so far is returned.
                if (done == 0)
                    throw;
                break;
            }
        }
        const std::streamsize piece = std::min<std::streamsize>(n - done, egptr() - gptr());
        std::memcpy(s + done, gptr(), static_cast<size_t>(piece));
        gbump(static_cast<int>(piece));
        done += piece;
    }
    return done;
}

}  // namespace KvoCommon
