/*
 * Reads a stream to its end in chunks, up to a size limit, and has the collected bytes decoded by
 * their signature. The raster stays null when the input is too long, cannot be decoded or exhausts
 * memory.
 */
#include "graphicservice/GS_Graphic.h"

#include <new>
#include <vector>

#include "graphicservice/GS_Decoders.h"
#include "graphicservice/GS_Limits.h"

namespace kwgs {

namespace {

constexpr std::streamsize kReadChunk = 64 * 1024;

// The rest of the stream, or false when it is longer than kMaxInputBytes.
bool readAll(std::istream& in, std::vector<uint8_t>& out) {
    while (in.good()) {
        const size_t at = out.size();
        if (at > kMaxInputBytes)
            return false;
        out.resize(at + kReadChunk);
        in.read(reinterpret_cast<char*>(out.data() + at), kReadChunk);
        // The last read usually comes up short; cutting back to gcount removes the zero bytes that
        // the resize added.
        out.resize(at + size_t(in.gcount()));
    }
    return out.size() <= kMaxInputBytes;
}

}  // namespace

GS_Graphic::GS_Graphic(std::istream& in, float resolution) {
    try {
        std::vector<uint8_t> data;
        if (!readAll(in, data))
            return;
        raster_ = decodeAny(data);
        if (raster_)
            raster_->setResolution(resolution);
    } catch (const std::bad_alloc&) {
        raster_.reset();
    }
}

GS_Graphic::~GS_Graphic() = default;

}  // namespace kwgs
