#pragma once
#include <cstddef>
#include <cstdint>

// Named sizes and limits of the image model and loader.
namespace KvoGraphic {

// Block size of the memory streams that hold a picture's data.
inline constexpr size_t kMemStreamBlockSize = 8192;

// Entries kept in each of the loader's PDF explorer and PDF page-tool caches.
inline constexpr size_t kPdfCacheEntries = 5;

// Largest decompressed copy written beside a compressed picture (WMZ, EMZ, SVGZ); a larger one is
// removed unfinished.
inline constexpr uint64_t kMaxDecompressedCopyBytes = uint64_t{256} << 20;

// Longest name that the loader's caches keep as it is; a longer one (a data URI, base64 text) is
// kept by its digest.
inline constexpr size_t kMaxPlainCacheKeyLength = 1024;

}  // namespace KvoGraphic
