#pragma once
// Pixel pictures for tests that the committed samples do not cover, written with the reference
// encoders.
#include <cstdint>
#include <vector>

namespace kvotest {

// A CMYK JPEG with an Adobe marker, every pixel of the inks given (255 = full ink); the samples
// are stored inverted, as such files store them.
std::vector<uint8_t> cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k);

}  // namespace kvotest
