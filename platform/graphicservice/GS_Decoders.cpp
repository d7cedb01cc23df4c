/*
 * Picks a decoder by comparing the leading bytes of the data with each format's signature. The
 * chosen decoder gets the whole data, signature included, and its null on failure is final: no
 * other decoder is tried.
 */
#include <algorithm>
#include <array>

#include "graphicservice/GS_Decoders.h"

namespace kwgs {

namespace {

// The size test comes first, so short or empty data is never read past its end.
bool startsWith(ByteSpan data, std::initializer_list<uint8_t> signature) {
    return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
}

}  // namespace

std::unique_ptr<GS_RasterImage> decodeAny(ByteSpan data) {
    if (startsWith(data, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
        return decodePng(data);
    if (startsWith(data, {0xFF, 0xD8, 0xFF}))
        return decodeJpeg(data);
    if (startsWith(data, {'G', 'I', 'F', '8'}))
        return decodeGif(data);
    if (startsWith(data, {'I', 'I', 42, 0}) || startsWith(data, {'M', 'M', 0, 42}))
        return decodeTiff(data);
    if (startsWith(data, {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}) ||
        startsWith(data, {0xFF, 0x4F, 0xFF, 0x51}))
        return decodeJp2(data);
    return nullptr;
}

}  // namespace kwgs
