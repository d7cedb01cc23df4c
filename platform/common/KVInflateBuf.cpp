/*
 * Decompresses a source stream piece by piece with zlib, as reads use up the get area. underflow
 * calls produce, which feeds inflate and records in ended_ and corrupt_ how the data stopped.
 * Positions count decompressed bytes: areaStart_ plus the offset in the get area. Seeking decodes
 * forward with skipTo, after restart when the target lies behind. The source's own read position
 * is part of the state, so nothing else may read or move the source in between.
 */
#include "common/KVInflateBuf.h"

#include "common/KVReadBuf.h"

#include <algorithm>
#include <cstdint>
#include <zlib.h>

namespace KvoCommon {

namespace {

class InflateBuf : public KVReadBuf {
public:
    // Adding 16 to the window bits makes zlib expect a gzip wrapper; negative bits mean raw
    // deflate without header or checksum. produce later uses the sign to tell the two apart.
    InflateBuf(std::istream& source, KVInflateFormat format)
        : source_(source), windowBits_(format == KVInflateFormat::Gzip ? 16 + MAX_WBITS : -MAX_WBITS) {
        if (inflateInit2(&z_, windowBits_) != Z_OK)
            throw std::bad_alloc();
        // A fail bit left by earlier reading would make seekg fail.
        source_.clear();
        if (!source_.seekg(0))
            source_.clear();  // a source that cannot seek is read from where it stands
        start_ = source_.tellg();
    }
    ~InflateBuf() override { inflateEnd(&z_); }
    InflateBuf(const InflateBuf&) = delete;
    InflateBuf& operator=(const InflateBuf&) = delete;

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // The used area is counted before it is dropped, so tell() stays right even when no more
        // data comes.
        areaStart_ += static_cast<uint64_t>(egptr() - eback());
        setg(out_, out_, out_);
        const size_t produced = produce();
        if (produced == 0) {
            // The istream functions catch this and set the bad bit. Bytes decoded before the
            // damage were returned by an earlier call, so the reader gets them first.
            if (corrupt_)
                throw std::ios_base::failure("corrupt compressed data");
            return traits_type::eof();
        }
        setg(out_, out_, out_ + produced);
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        const uint64_t current = tell();
        // This is how tellg asks for the position; it is answered without decoding.
        if (dir == std::ios_base::cur && off == 0)
            return pos_type(static_cast<off_type>(current));
        int64_t target = off;
        if (dir == std::ios_base::cur) {
            target += static_cast<int64_t>(current);
        } else if (dir == std::ios_base::end) {
            // No data reaches this target, so the loop runs to the end and tell() then gives the
            // full length.
            skipTo(UINT64_MAX);
            target += static_cast<int64_t>(tell());
        }
        if (target < 0)
            return pos_type(off_type(-1));
        // At position 20000, a seek to 5000 goes back to the start and skips 5000 decompressed
        // bytes.
        if (static_cast<uint64_t>(target) < tell() && !restart())
            return pos_type(off_type(-1));
        return skipTo(static_cast<uint64_t>(target)) ? pos_type(static_cast<off_type>(target)) : pos_type(off_type(-1));
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    uint64_t tell() const { return areaStart_ + static_cast<uint64_t>(gptr() - eback()); }

    // Decompresses forward to `target` or the end of the data; true when it reached the target.
    bool skipTo(uint64_t target) {
        while (tell() < target) {
            if (gptr() == egptr() && traits_type::eq_int_type(underflow(), traits_type::eof()))
                return false;
            // From 0 to 40000 with full areas, the steps are 16384, 16384 and 7232. A step never
            // exceeds the area, so it fits the int of gbump.
            const uint64_t step = std::min<uint64_t>(target - tell(), static_cast<uint64_t>(egptr() - gptr()));
            gbump(static_cast<int>(step));
        }
        return true;
    }

    bool restart() {
        if (start_ == std::streampos(-1))
            return false;
        source_.clear();
        if (!source_.seekg(start_))
            return false;
        inflateReset(&z_);
        // Input still waiting in in_ belongs to the old source position and must not be fed to the
        // reset decoder.
        z_.avail_in = 0;
        areaStart_ = 0;
        ended_ = corrupt_ = false;
        // memberOutput_ needs no reset here: it is only consulted once members_ is above 0, and
        // the end of a member sets it to 0.
        members_ = 0;
        setg(nullptr, nullptr, nullptr);
        return true;
    }

    // Fills out_ with the next decompressed bytes; 0 at the end of the data or on damage.
    size_t produce() {
        z_.next_out = reinterpret_cast<Bytef*>(out_);
        z_.avail_out = sizeof out_;
        // Every pass either consumes input, produces output or ends the data.
        while (!ended_ && z_.avail_out == sizeof out_) {
            if (z_.avail_in == 0) {
                source_.read(in_, sizeof in_);
                const std::streamsize got = source_.gcount();
                if (got <= 0) {
                    corrupt_ = !afterLastMember();  // the data stops inside a member, or has none
                    ended_ = true;
                    break;
                }
                z_.next_in = reinterpret_cast<Bytef*>(in_);
                z_.avail_in = static_cast<uInt>(got);
            }
            const uLong before = z_.total_out;
            const int result = ::inflate(&z_, Z_NO_FLUSH);
            memberOutput_ += z_.total_out - before;
            if (result == Z_STREAM_END) {
                ++members_;
                memberOutput_ = 0;
                // A raw deflate stream has no successor. For gzip, inflateReset leaves the unread
                // input in place, so the next member continues from the same buffer.
                if (windowBits_ < 0)
                    ended_ = true;
                else
                    inflateReset(&z_);
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                // Bytes after a complete member that are no member of their own end the data.
                corrupt_ = !afterLastMember();
                // Zero padding after one member fails the header check with members_ 1 and
                // memberOutput_ 0, so it ends the data quietly; an error after output from a
                // second member counts as corrupt.
                ended_ = true;
            }
        }
        return sizeof out_ - z_.avail_out;
    }

    // Input after a complete member that has given no output: trailing bytes, not damage.
    bool afterLastMember() const { return members_ > 0 && memberOutput_ == 0; }

    std::istream& source_;
    std::streampos start_ = -1;
    int windowBits_;
    z_stream z_{};
    uint64_t areaStart_ = 0;
    uint64_t memberOutput_ = 0;
    unsigned members_ = 0;
    bool ended_ = false;
    bool corrupt_ = false;
    char in_[16384];
    char out_[16384];
};

}  // namespace

std::unique_ptr<std::streambuf> makeInflateBuf(std::istream& source, KVInflateFormat format) {
    return std::make_unique<InflateBuf>(source, format);
}

}  // namespace KvoCommon
