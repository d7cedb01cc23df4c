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

// Largest unpacked data that a picture found in gzip data keeps in memory when its class does not
// unpack the data itself (MathML, chart documents, workbooks); a larger one is a broken picture.
inline constexpr uint64_t kMaxUnpackedPictureBytes = uint64_t{256} << 20;

// Bytes of an SVG document (decompressed) that the well-formedness pass reads; a longer document
// gets the parse warning for its unchecked rest.
inline constexpr int kMaxSvgCheckBytes = 64 << 20;

// Largest decompressed WMZ or EMZ data that OLE picture loading is given: a metafile that
// decompresses to more is not loaded (the copy stops there).
inline constexpr uint64_t kMaxDecompressedMetafileBytes = uint64_t{64} << 20;

// Longest name that the loader's caches keep as it is; a longer one (a data URI, base64 text) is
// kept by its digest.
inline constexpr size_t kMaxPlainCacheKeyLength = 1024;

// Bytes of a picture's data that one check buffer keeps; past this the block read longest ago
// is dropped (a source that can seek reads it again when asked).
inline constexpr uint64_t kCheckBuffMaxBytes = uint64_t{16} << 20;

// Start of the data that a check buffer keeps whole once read from a source that cannot seek
// (gunzipped data, a pipe): the format tests read their headers there again and again.
inline constexpr uint64_t kCheckBuffKeptStart = uint64_t{64} << 10;

// How far a check buffer reads a source that cannot seek; bytes past this count as short data.
inline constexpr uint64_t kCheckBuffMaxForwardRead = uint64_t{64} << 20;

// Longest text `readUntil` gives: a line of a header ends there when no end is met before.
inline constexpr uint64_t kCheckBuffMaxTextBytes = uint64_t{64} << 10;

}  // namespace KvoGraphic
