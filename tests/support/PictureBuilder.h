#pragma once
// Pixel pictures for tests that the committed samples do not cover, written with the reference
// encoders.
#include <cstdint>
#include <vector>

namespace kvotest {

// A CMYK JPEG with an Adobe marker, every pixel of the inks given (255 = full ink); the samples
// are stored inverted, as such files store them.
std::vector<uint8_t> cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k);

// PNG pictures with transparency, written by libpng's simplified writer, whose alpha takes the
// values 0, 63, 127, 191 and 255 across the picture: colour with alpha (colour type 6), grey with
// alpha (type 4), and a 16-entry palette with a tRNS chunk (type 3).
enum class AlphaPng { rgba, greyAlpha, paletteTrns };
std::vector<uint8_t> alphaPng(AlphaPng kind, int width, int height);
// The pixels of PNG data as libpng decodes them: blue, green, red, alpha, rows from the top.
std::vector<uint8_t> pngBgra(const std::vector<uint8_t>& png);

}  // namespace kvotest
