#include "KvoGraphic/KVGraphicDecompressedCopy.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <istream>
#include <string>
#include <unistd.h>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "common/KVTempFile.h"
#include "common/KVUri.h"
#include "win/WinKeyState.h"

namespace KvoGraphic {

namespace {

using icu::UnicodeString;

constexpr int kUriText = 3;

bool copyKeysHeld() { return GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0; }

// Copies the stream into a file that is created here; a copy that fails, exceeds the size cap
// or reads damaged data is removed again.
void copyToNewFile(std::istream& in, const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    std::array<char, 64 * 1024> chunk;
    uint64_t total = 0;
    bool complete = true;
    // Each pass reads a chunk; the loop ends at the end of the data, a failure or the cap.
    while (complete) {
        in.read(chunk.data(), chunk.size());
        const std::streamsize count = in.gcount();
        if (count <= 0)
            break;
        total += static_cast<uint64_t>(count);
        complete = total <= kMaxDecompressedCopyBytes &&
                   KvoCommon::KVTempFile::writeAll(fd, chunk.data(), static_cast<size_t>(count));
    }
    // A damaged or truncated source delivers its last good bytes with the end of the data, and
    // reports the damage only to the next read: ask once more so that a cut copy is removed.
    if (complete && in.eof() && !in.bad()) {
        in.clear();
        in.peek();
    }
    complete = !in.bad() && complete;
    complete = ::close(fd) == 0 && complete;
    if (!complete)
        ::unlink(path.c_str());
}

}  // namespace

void writeDecompressedCopy(KVGraphicCheckBuff& buffer, const UnicodeString& baseUri,
                           const DecompressedCopyNames& names) {
    if (!copyKeysHeld() || !buffer.isGzip())
        return;
    UnicodeString name = buffer.getFileName();
    if (name.isEmpty())
        name = UnicodeString(names.defaultName, -1, US_INV);
    KvoCommon::KVUri uri(KvoCommon::KVUri(baseUri, kUriText), name, kUriText);
    if (!uri.isFile() || !uri.isAbsolute() ||
        !uri.getFilePath().endsWith(UnicodeString(names.compressedExt, -1, US_INV)))
        return;
    uri.setExtension(UnicodeString(names.plainExt, -1, US_INV));
    std::string path;
    uri.getFilePath().toUTF8String(path);
    if (std::istream* data = buffer.getStream())
        copyToNewFile(*data, path);
}

}  // namespace KvoGraphic
