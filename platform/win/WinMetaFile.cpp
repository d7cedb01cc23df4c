/*
 * Keeps a checked copy of a metafile's bytes behind a handle, from creation through copying out to
 * deletion.
 */
#include "win/WinMetaFile.h"

#include <new>
#include <vector>

#include "win/WinBytes.h"
#include "win/WinHandle.h"

struct HMETAFILE__ {
    std::vector<uint8_t> bytes;
};

namespace {

constexpr uint16_t kHeaderWords = 9;
// Byte offset of the header's total size, which is counted in 16-bit words.
constexpr uint64_t kSizeWordsField = 6;

}  // namespace

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    if (!data)
        return nullptr;
    const KvoCommon::KVByteView r(KvoWin::ByteSpan(data, size));
    const uint16_t type = r.le16(0);
    const uint16_t version = r.le16(4);
    // Doubled in 64 bits so that a huge word count cannot wrap and pass the checks below.
    const uint64_t total = uint64_t(r.le32(kSizeWordsField)) * 2;
    if ((type != 1 && type != 2) || r.le16(2) != kHeaderWords || (version != 0x100 && version != 0x300) ||
        total < kHeaderWords * 2 || !r.has(0, total))
        return nullptr;
    return new (std::nothrow) HMETAFILE__{std::vector<uint8_t>(data, data + total)};
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer) {
    return metafile ? KvoWin::copyOut(metafile->bytes, size, buffer) : 0;
}

BOOL DeleteMetaFile(HMETAFILE metafile) { return KvoWin::deleteHandle(metafile); }
