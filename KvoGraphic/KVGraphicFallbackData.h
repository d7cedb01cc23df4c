#pragma once
#include <cstddef>

namespace KvoGraphic {

// The built-in fallback pictures as raw-deflate data (KVGraphicFallbackData.cpp, generated).
extern const unsigned char kBrokenImageData[];
extern const size_t kBrokenImageDataSize;
extern const unsigned char kNoPreviewImageData[];
extern const size_t kNoPreviewImageDataSize;

}  // namespace KvoGraphic
