#pragma once
#include <cstdint>

// The type identifiers of every counted class of the library, in one place. Each class answers
// its constant from getStaticTypeID() and getTypeID(); isA() also accepts those of its bases.
namespace KvoGraphic::TypeIds {

inline constexpr uint32_t KVGraphicImage = 0x17E96CCBu;
inline constexpr uint32_t KVGraphicRaster = 0xA6C7E8F1u;
inline constexpr uint32_t KVGraphicVector = 0x88DF2735u;

inline constexpr uint32_t KVGraphicBMP = 0x9B12F8FCu;
inline constexpr uint32_t KVGraphicPNG = 0x9A448F5Bu;
inline constexpr uint32_t KVGraphicGIF = 0x62DA47E3u;
inline constexpr uint32_t KVGraphicTIFF = 0x364EC2D1u;
inline constexpr uint32_t KVGraphicJPEG = 0x123185C1u;
inline constexpr uint32_t KVGraphicJP2 = 0xC983B940u;
inline constexpr uint32_t KVGraphicJPX = 0x207A4330u;
inline constexpr uint32_t KVGraphicPDFEmbed = 0xB45177DFu;
inline constexpr uint32_t KVGraphicWinGDI = 0xF9533BEFu;

inline constexpr uint32_t KVGraphicWMF = 0xED04E2D4u;
inline constexpr uint32_t KVGraphicEMF = 0x159B4870u;
inline constexpr uint32_t KVGraphicEPS = 0x1DD69FB6u;
inline constexpr uint32_t KVGraphicSVG = 0x25CBAE5Eu;
inline constexpr uint32_t KVGraphicCGM = 0x9981B3D6u;
inline constexpr uint32_t KVGraphicMathML = 0x366607E7u;
inline constexpr uint32_t KVGraphicPDF = 0x244E6893u;
inline constexpr uint32_t KVGraphicAutoShape = 0xADDF4A24u;
// The chart document class shares the MathML constant; getGraphicType() tells the two apart.
inline constexpr uint32_t KVGraphicVexum = 0x366607E7u;
// Derives from KVGraphicVexum, but its isA chain skips that constant (use
// KVO_TYPE_IDENTITY_CHAIN with KVGraphicVector as the chain base).
inline constexpr uint32_t KVGraphicExcel = 0x28430749u;

inline constexpr uint32_t KVGraphicLoader = 0xE40A820Eu;
inline constexpr uint32_t KVGraphicFileInfo = 0x0C687D2Eu;
inline constexpr uint32_t MemoryFile = 0xD536C9ECu;
inline constexpr uint32_t PdfToolPage = 0xD056C768u;
inline constexpr uint32_t PdfGlyphHolder = 0x8E857934u;
inline constexpr uint32_t PdfExplorer = 0x59C73F4Bu;

}  // namespace KvoGraphic::TypeIds
