#include "pdf/PdfStreamInputSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <qpdf/InputSource.hh>
#include <stdexcept>
#include <vector>

#include "pdf/PdfLibLimits.h"

namespace PDF_TOOL {

namespace {

class StreamInputSource final : public InputSource {
public:
    StreamInputSource(std::istream& stream, const std::string& name) : stream_(stream), name_(name) {
        stream_.clear();
        stream_.seekg(0, std::ios::end);
        const std::streamoff end = stream_.tellg();
        if (!stream_ || end < 0)
            throw std::runtime_error("stream is not seekable");
        size_ = end;
    }

    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return pos_; }
    void rewind() override { pos_ = 0; }

    // Like qpdf's own sources: any position from 0 on may be set; reads past the end give nothing.
    void seek(qpdf_offset_t offset, int whence) override {
        qpdf_offset_t base = 0;
        if (whence == SEEK_CUR)
            base = pos_;
        else if (whence == SEEK_END)
            base = size_;
        if (offset < -base || (offset > 0 && base > std::numeric_limits<qpdf_offset_t>::max() - offset))
            throw std::runtime_error(name_ + ": seek outside the data");
        pos_ = base + offset;
    }

    size_t read(char* buffer, size_t length) override {
        last_offset = pos_;
        const size_t got = readAt(pos_, buffer, length);
        pos_ += qpdf_offset_t(got);
        return got;
    }

    void unreadCh(char) override {
        if (pos_ == 0)
            throw std::logic_error(name_ + ": unread before the beginning");
        --pos_;
    }

    // Returns the offset of the next CR or LF at or after the position and leaves the position
    // after the run of CR and LF that starts there; at the end of the data, returns the end. The
    // search runs over the window in place.
    qpdf_offset_t findAndSkipNextEOL() override {
        // Every pass searches the window from `at` to its end and moves `at` there, so the search
        // ends at the data's end.
        for (qpdf_offset_t at = pos_; at < size_ && (holds(at) || fillWindow(at));) {
            const char* begin = window_.data() + (at - windowStart_);
            const char* end = window_.data() + window_.size();
            const char* eol = findEol(begin, end);
            if (eol == end) {
                at = windowStart_ + qpdf_offset_t(window_.size());
                continue;
            }
            const qpdf_offset_t result = at + (eol - begin);
            pos_ = result + 1;
            for (char c; readAt(pos_, &c, 1) == 1 && isEol(c);)
                ++pos_;
            return result;
        }
        return pos_ = size_;
    }

private:
    static bool isEol(char c) { return c == '\r' || c == '\n'; }

    // The first CR or LF in [begin, end), or end. It is looked for a piece at a time, so that
    // finding a line end costs about the line's length whatever follows it.
    static const char* findEol(const char* begin, const char* end) {
        constexpr ptrdiff_t kPiece = 128;
        for (const char* piece = begin; piece < end; piece += kPiece) {
            const char* pieceEnd = end - piece > kPiece ? piece + kPiece : end;
            const auto* lf = static_cast<const char*>(std::memchr(piece, '\n', size_t(pieceEnd - piece)));
            const char* before = lf ? lf : pieceEnd;
            if (const void* cr = std::memchr(piece, '\r', size_t(before - piece)))
                return static_cast<const char*>(cr);
            if (lf)
                return lf;
        }
        return end;
    }

    // Reads up to `length` bytes at `at` without moving the position; 0 at or past the end. Reads
    // are answered from the window; one that the window does not hold refills it from `at`, so the
    // stream is read in large pieces however qpdf moves about.
    size_t readAt(qpdf_offset_t at, char* buffer, size_t length) {
        if (at >= size_ || length == 0)
            return 0;
        size_t done = 0;
        // Every step copies at least one byte or ends the read.
        while (done < length && at < size_) {
            if (!holds(at) && !fillWindow(at))
                break;
            const size_t offset = size_t(at - windowStart_);
            const size_t n = std::min(length - done, window_.size() - offset);
            std::copy_n(window_.data() + offset, n, buffer + done);
            done += n;
            at += qpdf_offset_t(n);
        }
        return done;
    }

    bool holds(qpdf_offset_t at) const {
        return at >= windowStart_ && at < windowStart_ + qpdf_offset_t(window_.size());
    }

    // Reads the window that holds `at`: the whole data when it is small, else kInputWindowBytes
    // from `at` on. False when the stream does not give the byte at `at`.
    bool fillWindow(qpdf_offset_t at) {
        const bool whole = size_ <= qpdf_offset_t(kWholeInputBytes);
        const qpdf_offset_t start = whole ? 0 : at;
        const auto n = std::streamsize(whole ? size_ : std::min<qpdf_offset_t>(kInputWindowBytes, size_ - at));
        window_.resize(size_t(n));
        stream_.clear();
        stream_.seekg(start);
        stream_.read(window_.data(), n);
        const std::streamsize got = std::max<std::streamsize>(stream_.gcount(), 0);
        stream_.clear();
        window_.resize(size_t(got));
        windowStart_ = start;
        return at - start < got;
    }

    std::istream& stream_;
    std::string name_;
    qpdf_offset_t size_ = 0;
    qpdf_offset_t pos_ = 0;
    std::vector<char> window_;      // the bytes from windowStart_ on
    qpdf_offset_t windowStart_ = 0;
};

}  // namespace

std::shared_ptr<InputSource> makeStreamInputSource(std::istream& stream, const std::string& name) {
    return std::make_shared<StreamInputSource>(stream, name);
}

}  // namespace PDF_TOOL
