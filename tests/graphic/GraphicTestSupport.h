/*
 * Lets a test go from field values to a loaded image without a file: bmpHeader makes the bytes,
 * loadBytes passes them to the test's own loader, and two converters carry strings to and from
 * UTF-8.
 */
#pragma once
// Helpers of the image-model tests: BMP headers built by code, and loads from bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "KvoGraphic/KVGraphicLoader.h"
#include "support/ByteBuilder.h"

namespace graphictest {

// A BITMAPFILEHEADER + BITMAPINFOHEADER of 54 bytes (no palette, no pixels unless `pixels`).
inline std::vector<uint8_t> bmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t xPpm, uint32_t yPpm,
                                      uint32_t compression = 0, size_t pixels = 0) {
    kvotest::ByteBuilder b;
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels.
    b.text("BM").le32(static_cast<uint32_t>(54 + pixels)).le32(0).le32(54);
    // The casts keep the bit pattern, so a negative height such as -5 is stored as 0xFFFFFFFB.
    b.le32(40).le32(static_cast<uint32_t>(width)).le32(static_cast<uint32_t>(height)).le16(1).le16(bits);
    b.le32(compression).le32(static_cast<uint32_t>(pixels)).le32(xPpm).le32(yPpm).le32(0).le32(0);
    b.zeros(pixels);
    return b.data();
}

// Loads with an empty file name, so the bytes alone can identify the format.
inline KvoGraphic::KVGraphicLoader::ImagePtr loadBytes(KvoGraphic::KVGraphicLoader& loader,
                                                       const std::vector<uint8_t>& bytes,
                                                       const KvoGraphic::KVOParameters* params = nullptr) {
    return loader.loadFromMemory(bytes.data(), static_cast<unsigned>(bytes.size()), icu::UnicodeString(), params);
}

inline icu::UnicodeString u(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }

inline std::string narrow(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

}  // namespace graphictest
