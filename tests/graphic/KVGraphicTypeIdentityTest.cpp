#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicBMP.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVPtr.h"

using namespace KvoGraphic;
using KvoCommon::KVPtr;

namespace {
constexpr uint32_t kRCObject = 0x90AF0240u;
constexpr uint32_t kObjectBase = 0xA4EBD8C4u;
}  // namespace

// The constants of the type-identity table, as the classes answer them.
TEST(TypeIdentity, TableConstants) {
    struct Row {
        uint32_t id;
        uint32_t expected;
    };
    const Row rows[] = {
        {TypeIds::KVGraphicImage, 0x17E96CCBu},    {TypeIds::KVGraphicRaster, 0xA6C7E8F1u},
        {TypeIds::KVGraphicVector, 0x88DF2735u},   {TypeIds::KVGraphicBMP, 0x9B12F8FCu},
        {TypeIds::KVGraphicPNG, 0x9A448F5Bu},      {TypeIds::KVGraphicGIF, 0x62DA47E3u},
        {TypeIds::KVGraphicTIFF, 0x364EC2D1u},     {TypeIds::KVGraphicJPEG, 0x123185C1u},
        {TypeIds::KVGraphicJP2, 0xC983B940u},      {TypeIds::KVGraphicJPX, 0x207A4330u},
        {TypeIds::KVGraphicPDFEmbed, 0xB45177DFu}, {TypeIds::KVGraphicWinGDI, 0xF9533BEFu},
        {TypeIds::KVGraphicWMF, 0xED04E2D4u},      {TypeIds::KVGraphicEMF, 0x159B4870u},
        {TypeIds::KVGraphicEPS, 0x1DD69FB6u},      {TypeIds::KVGraphicSVG, 0x25CBAE5Eu},
        {TypeIds::KVGraphicCGM, 0x9981B3D6u},      {TypeIds::KVGraphicMathML, 0x366607E7u},
        {TypeIds::KVGraphicPDF, 0x244E6893u},      {TypeIds::KVGraphicAutoShape, 0xADDF4A24u},
        {TypeIds::KVGraphicVexum, 0x366607E7u},    {TypeIds::KVGraphicExcel, 0x28430749u},
        {TypeIds::KVGraphicLoader, 0xE40A820Eu},   {TypeIds::KVGraphicFileInfo, 0x0C687D2Eu},
        {TypeIds::MemoryFile, 0xD536C9ECu},        {TypeIds::PdfToolPage, 0xD056C768u},
        {TypeIds::PdfGlyphHolder, 0x8E857934u},    {TypeIds::PdfExplorer, 0x59C73F4Bu},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.id, r.expected);
}

TEST(TypeIdentity, FormatClassChain) {
    KVPtr<KVGraphicImage> bmp(new KVGraphicBMP());
    EXPECT_EQ(bmp->getTypeID(), 0x9B12F8FCu);
    EXPECT_EQ(KVGraphicBMP::getStaticTypeID(), 0x9B12F8FCu);
    EXPECT_EQ(bmp->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicBMP"));
    for (uint32_t id : {0x9B12F8FCu, TypeIds::KVGraphicRaster, TypeIds::KVGraphicImage, kRCObject, kObjectBase})
        EXPECT_TRUE(bmp->isA(id)) << std::hex << id;
    for (uint32_t id : {TypeIds::KVGraphicVector, TypeIds::KVGraphicPNG, TypeIds::KVGraphicFileInfo, 0u})
        EXPECT_FALSE(bmp->isA(id)) << std::hex << id;
    EXPECT_EQ(bmp->getGraphicType(), KVGRAPHIC_BMP);
    EXPECT_EQ(bmp->getMimeType(), UNICODE_STRING_SIMPLE("image/bmp"));
    EXPECT_STREQ(KVGraphicBMP::tellExt(), ".bmp");

    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    EXPECT_TRUE(info->isA(kRCObject));
    EXPECT_FALSE(info->isA(TypeIds::KVGraphicImage));
    EXPECT_EQ(info->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicFileInfo"));
}
