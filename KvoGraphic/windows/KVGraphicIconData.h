#pragma once
#include <cstddef>

namespace KvoGraphic {

// The library's icon resources as icon files (KVGraphicIconData.cpp, generated).
extern const unsigned char kIcon101Data[];
extern const size_t kIcon101DataSize;
extern const unsigned char kIcon103Data[];
extern const size_t kIcon103DataSize;

}  // namespace KvoGraphic
