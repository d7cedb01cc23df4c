#pragma once
#include <unicode/unistr.h>

namespace KvoGraphic {

class KVGraphicCheckBuff;

// The file names of one compressed format: its extension, the plain format's extension, and the
// name used when the picture was requested without one.
struct DecompressedCopyNames {
    const char* compressedExt;
    const char* plainExt;
    const char* defaultName;
};

// While Shift and Ctrl are held down, writes the decompressed data of a gzip-compressed picture
// loaded from a local file "name<compressedExt>" to "name<plainExt>" beside it. The copy is made
// only as a new file (an existing file or a link is never written through), stops at
// kMaxDecompressedCopyBytes, and a copy that cannot be completed is removed. Fails silently.
void writeDecompressedCopy(KVGraphicCheckBuff& buffer, const icu::UnicodeString& baseUri,
                           const DecompressedCopyNames& names);

}  // namespace KvoGraphic
