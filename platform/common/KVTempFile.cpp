#include "common/KVTempFile.h"

#include <cerrno>
#include <cstdlib>
#include <istream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/KVFilePath.h"
#include "common/KVInflateBuf.h"

namespace KvoCommon {

namespace {

// Reads a byte range in place.
class ByteSource : public std::streambuf {
public:
    ByteSource(const unsigned char* data, size_t length) {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(begin, begin, begin + length);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
        if (base + off < 0 || base + off > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + base + off, egptr());
        return pos_type(base + off);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }
};

}  // namespace

KVCStr KVTempFile::getTempFile(const UnicodeString& directory, const UnicodeString& prefix, const char* extension) {
    int fd = -1;
    KVCStr name = createTempFile(directory, prefix, extension, fd);
    if (fd >= 0)
        ::close(fd);
    return name;
}

KVCStr KVTempFile::createTempFile(const UnicodeString& directory, const UnicodeString& prefix, const char* extension,
                                  int& fd) {
    std::string dir = toFileSystemPath(directory);
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        dir = tmp && *tmp ? tmp : "/tmp";
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const std::string suffix = extension ? extension : "";
    std::string name = dir + "/" + toFileSystemPath(prefix) + "XXXXXX" + suffix;
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    // mkstemps creates the file with mode 0600, so no other user can take the name meanwhile.
    fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return KVCStr();
    return KVCStr(UnicodeString::fromUTF8(path.data()));
}

bool KVTempFile::writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    // Each pass writes at least one byte or fails; interrupted writes are retried.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool KVTempFile::removeTempFile(const UnicodeString& name) {
    return !name.isEmpty() && ::unlink(toFileSystemPath(name).c_str()) == 0;
}

bool KVTempFile::inflate(const unsigned char* data, size_t length, std::ostream& out) {
    ByteSource bytes(data, length);
    std::istream compressed(&bytes);
    const std::unique_ptr<std::streambuf> inflater = makeInflateBuf(compressed, KVInflateFormat::RawDeflate);
    std::istream plain(inflater.get());
    char piece[8192];
    // Until a read gives nothing: a short read may come just before the damage is met, and
    // damaged or incomplete data ends the reading in the bad state.
    for (;;) {
        plain.read(piece, sizeof piece);
        if (plain.gcount() == 0)
            return !plain.bad() && out.good();
        out.write(piece, plain.gcount());
        plain.clear();
    }
}

}  // namespace KvoCommon
