#pragma once
#include <cstddef>
#include <cstdint>

// Named limits of the PDF explorer and resource library stand-ins.
namespace PDF_TOOL {

// Fonts listed in one font table; the rest of a document's fonts are left out.
inline constexpr size_t kMaxFontsPerDocument = 1024;
// Largest decoded font program or CIDToGIDMap; a larger one is left out.
inline constexpr uint64_t kMaxFontProgramBytes = uint64_t{64} << 20;
// Decoded font data of one document in all; programs beyond it are left out.
inline constexpr uint64_t kMaxFontDataBytesPerDocument = uint64_t{256} << 20;

// A document up to this size is read into memory whole; a larger one through a window of
// kInputWindowBytes that moves with qpdf's reads.
inline constexpr uint64_t kWholeInputBytes = uint64_t{1} << 20;
inline constexpr uint64_t kInputWindowBytes = uint64_t{64} << 10;
// Longest page or page tree node that the page tree walk recognises from its bytes; a longer one
// is read by qpdf.
inline constexpr size_t kMaxRecognisedObjectBytes = size_t{1} << 20;
// Bytes that the walk scans to recognise objects, per byte of the document (beyond one longest
// object); the objects after that are read by qpdf.
inline constexpr uint64_t kRecognisedBytesPerInputByte = 4;

// Where the predefined CMaps are installed, one folder per character collection.
inline constexpr const char* kPredefinedCMapDirectory = "/usr/share/poppler/cMap";
// Longest predefined CMap name accepted.
inline constexpr size_t kMaxCMapNameLength = 63;
// Largest CMap file read.
inline constexpr uint64_t kMaxCMapFileBytes = uint64_t{4} << 20;
// Depth of usecmap chains followed.
inline constexpr int kMaxCMapUseDepth = 4;

}  // namespace PDF_TOOL
