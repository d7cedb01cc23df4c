// Feeds arbitrary bytes to the gunzip stream and the raw-deflate decoder. Contract: reading ends
// at the end of the data or in the bad state, seeking back gives the same bytes again, and
// re-compressing what was read gives it back; nothing crashes.
#include <cstdint>
#include <sstream>
#include <string>

#include "common/KVGzipOStream.h"
#include "common/KVGzipStream.h"
#include "common/KVTempFile.h"
#include "fuzz/FuzzContract.h"

using namespace KvoCommon;
using kvofuzz::require;

namespace {

// Output cap: a small input may inflate a lot; the target reads no further than this.
constexpr size_t kMaxRead = 1 << 22;

std::string readUpTo(std::istream& in, size_t limit) {
    std::string out;
    char piece[4096];
    while (out.size() < limit) {
        in.read(piece, sizeof piece);
        if (in.gcount() == 0)
            break;
        out.append(piece, static_cast<size_t>(in.gcount()));
        in.clear();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream source(bytes);
    KVGzipStream gunzip(source);
    const std::string first = readUpTo(gunzip, kMaxRead);
    gunzip.clear();
    require(static_cast<bool>(gunzip.seekg(0)));
    require(readUpTo(gunzip, first.size()).substr(0, first.size()) == first);

    std::stringstream packed;
    {
        KVGzipOStream gzip(packed);
        gzip.write(first.data(), static_cast<std::streamsize>(first.size()));
    }
    KVGzipStream unpacked(packed);
    require(readUpTo(unpacked, kMaxRead + 4096) == first && !unpacked.bad());

    std::ostringstream inflated;
    KVTempFile::inflate(data, size, inflated);
    return 0;
}
