/*
 * Collects written bytes in a put area, runs them through zlib's deflate and writes the result to
 * the target. A full area passes through overflow and leaves the gzip member open; a flush or the
 * destructor goes through finishMember, which closes it.
 */
#include "common/KVGzipOStream.h"

#include <zlib.h>

namespace KvoCommon {

namespace {

class DeflateBuf : public std::streambuf {
public:
    explicit DeflateBuf(std::ostream& target) : target_(target) {
        // Adding 16 to the window bits makes zlib write a gzip header and trailer.
        if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        setp(in_, in_ + sizeof in_);
    }
    ~DeflateBuf() override {
        finishMember();
        deflateEnd(&z_);
    }
    DeflateBuf(const DeflateBuf&) = delete;
    DeflateBuf& operator=(const DeflateBuf&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (!compress(Z_NO_FLUSH))
            return traits_type::eof();
        // compress has just emptied the put area, so this finds room and does not come back here.
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    int sync() override { return finishMember() ? 0 : -1; }

private:
    // Compresses what the put area holds, and with Z_FINISH ends the member.
    bool compress(int flush) {
        z_.next_in = reinterpret_cast<Bytef*>(pbase());
        z_.avail_in = static_cast<uInt>(pptr() - pbase());
        // zlib may hold bytes it has taken but not yet given out, so an empty put area alone does
        // not prove an empty member.
        pending_ = pending_ || z_.avail_in > 0;
        int result = Z_OK;
        do {
            z_.next_out = reinterpret_cast<Bytef*>(out_);
            z_.avail_out = sizeof out_;
            result = deflate(&z_, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            target_.write(out_, static_cast<std::streamsize>(sizeof out_ - z_.avail_out));
            if (!target_)
                return false;
        } while (z_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        setp(in_, in_ + sizeof in_);
        return true;
    }

    // Ends the current member; a member without data is written only when none was before.
    bool finishMember() {
        // The first flush without data still writes an empty member, so the target is valid gzip;
        // a second one adds nothing.
        if (!pending_ && pptr() == pbase() && written_)
            return target_.flush().good();
        if (!compress(Z_FINISH))
            return false;
        deflateReset(&z_);
        pending_ = false;
        written_ = true;
        return target_.flush().good();
    }

    std::ostream& target_;
    z_stream z_{};
    bool pending_ = false;  // data went into the current member
    bool written_ = false;  // a member was ended
    char in_[16384];
    char out_[16384];
};

}  // namespace

KVGzipOStream::KVGzipOStream(std::ostream& target)
    : std::ostream(nullptr), buf_(std::make_unique<DeflateBuf>(target)) {
    // A stream built on a null buffer starts with the bad bit set; rdbuf clears it.
    rdbuf(buf_.get());
}

KVGzipOStream::~KVGzipOStream() = default;

}  // namespace KvoCommon
