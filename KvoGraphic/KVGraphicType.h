#pragma once
#include <cstdint>

namespace KvoGraphic {

// The picture formats the library tells apart. 0 means no format was recognised; 15 occurs only
// as a key of the external-loader registry's default lists.
enum KVGraphicType : int32_t {
    KVGRAPHIC_NONE = 0,
    KVGRAPHIC_BMP = 1,
    KVGRAPHIC_PNG = 2,
    KVGRAPHIC_GIF = 3,
    KVGRAPHIC_TIFF = 4,
    KVGRAPHIC_JPEG = 5,
    KVGRAPHIC_WMF = 6,
    KVGRAPHIC_EMF = 7,
    KVGRAPHIC_EPS = 8,
    KVGRAPHIC_SVG = 9,
    KVGRAPHIC_CGM = 10,
    KVGRAPHIC_MATHML = 11,
    KVGRAPHIC_PDF = 12,
    KVGRAPHIC_JP2 = 13,
    KVGRAPHIC_JPX = 14,
    KVGRAPHIC_LOADER_DEFAULT = 15,
    KVGRAPHIC_VEXUM = 32,
    KVGRAPHIC_AUTOSHAPE = 33,
    KVGRAPHIC_EXCEL = 34,
    KVGRAPHIC_PDFEMBED = -2,
    KVGRAPHIC_WINGDI = -3,
};

// Compression kind of a pixel picture, as the readers state it.
enum KVGraphicCompression : int32_t {
    KVCOMPRESSION_UNKNOWN = 0,
    KVCOMPRESSION_NONE = 1,
    KVCOMPRESSION_CCITT_HUFFMAN = 2,
    KVCOMPRESSION_CCITT_G3 = 3,
    KVCOMPRESSION_CCITT_G4 = 4,
    KVCOMPRESSION_LZW = 5,
    KVCOMPRESSION_JPEG = 6,
    KVCOMPRESSION_PACKBITS = 7,
    KVCOMPRESSION_DEFLATE = 8,
};

// Interlace kind of a pixel picture (the enumeration's name is spelled so).
enum KVGraphicInterace : int32_t {
    KVINTERLACE_UNKNOWN = 0,
    KVINTERLACE_NONE = 1,
    KVINTERLACE_INTERLACED = 2,
};

}  // namespace KvoGraphic
