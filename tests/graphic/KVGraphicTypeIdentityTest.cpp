/*
 * Pins the numeric type identifiers of the graphic classes and checks that live objects answer
 * them consistently. The constants are first compared with literal numbers, then objects are
 * created directly or through the format table and asked for their identifier, name, graphic type
 * and isA chain. An identifier is not always unique: the MathML and Vexum classes share one, so
 * name and graphic type are needed to tell them apart. The last test covers a class whose isA
 * chain leaves out one of its C++ bases.
 */
#include <gtest/gtest.h>

#include "KvoGraphic/KVGraphicBMP.h"
#include "KvoGraphic/KVGraphicFormat.h"
#include "KvoGraphic/KVGraphicFormats.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "KvoGraphic/Vexum/KVGraphicExcel.h"
#include "common/KVPtr.h"

using namespace KvoGraphic;
using KvoCommon::KVPtr;

namespace {
// Identifiers at the root of the chains, kept here as plain numbers. Image objects must accept
// both; the file-info object, which is no image, is checked against the first.
constexpr uint32_t kRCObject = 0x90AF0240u;
constexpr uint32_t kObjectBase = 0xA4EBD8C4u;
}  // namespace

// The constants of the type-identity table, as the classes answer them.
TEST(TypeIdentity, TableConstants) {
    struct Row {
        uint32_t id;
        uint32_t expected;
    };
    // The right-hand numbers are written out on purpose: comparing a constant with itself would
    // let a changed value pass. 0x366607E7 stands in two rows, for MathML and for Vexum, and that
    // repetition is expected; making the two distinct would break the isA results checked further
    // down.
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
    // Held through the base class pointer, so the answers have to come from the virtual methods of
    // the actual class. The static identifier is compared with the same number, which keeps the
    // two ways of asking in step.
    KVPtr<KVGraphicImage> bmp(new KVGraphicBMP());
    EXPECT_EQ(bmp->getTypeID(), 0x9B12F8FCu);
    EXPECT_EQ(KVGraphicBMP::getStaticTypeID(), 0x9B12F8FCu);
    EXPECT_EQ(bmp->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicBMP"));
    // The chain runs from the class itself through raster and image to the two roots; isA must
    // accept each level, not just the nearest.
    for (uint32_t id : {0x9B12F8FCu, TypeIds::KVGraphicRaster, TypeIds::KVGraphicImage, kRCObject, kObjectBase})
        EXPECT_TRUE(bmp->isA(id)) << std::hex << id;
    // Rejected are the other branch, a sibling with the same raster base, an unrelated class and
    // 0, so no identifier may act as a wildcard.
    for (uint32_t id : {TypeIds::KVGraphicVector, TypeIds::KVGraphicPNG, TypeIds::KVGraphicFileInfo, 0u})
        EXPECT_FALSE(bmp->isA(id)) << std::hex << id;
    EXPECT_EQ(bmp->getGraphicType(), KVGRAPHIC_BMP);
    EXPECT_EQ(bmp->getMimeType(), UNICODE_STRING_SIMPLE("image/bmp"));
    EXPECT_STREQ(KVGraphicBMP::tellExt(), ".bmp");

    // File info shares the root identifier with the images but is not one of them, so a positive
    // isA for the root does not justify a cast to the image class.
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    EXPECT_TRUE(info->isA(kRCObject));
    EXPECT_FALSE(info->isA(TypeIds::KVGraphicImage));
    EXPECT_EQ(info->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicFileInfo"));
}

// Every class the loader builds answers its constant, its class name and its graphic type, and
// isA accepts exactly its chain.
TEST(TypeIdentity, EveryFormatClassOfTheLoader) {
    // The base column names the branch, raster or vector, and drives three checks: the accepted
    // chain, the rejected opposite branch and the value of isVector.
    struct Row {
        KVGraphicType type;
        uint32_t id;
        const char* name;
        uint32_t base;
    };
    // The MathML and Vexum rows carry the same identifier but different names and graphic types,
    // so code that has to tell them apart cannot rely on isA or getTypeID.
    const Row rows[] = {
        {KVGRAPHIC_BMP, 0x9B12F8FCu, "KVGraphicBMP", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_PNG, 0x9A448F5Bu, "KVGraphicPNG", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_GIF, 0x62DA47E3u, "KVGraphicGIF", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_TIFF, 0x364EC2D1u, "KVGraphicTIFF", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_JPEG, 0x123185C1u, "KVGraphicJPEG", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_JP2, 0xC983B940u, "KVGraphicJP2", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_JPX, 0x207A4330u, "KVGraphicJPX", TypeIds::KVGraphicRaster},
        {KVGRAPHIC_WMF, 0xED04E2D4u, "KVGraphicWMF", TypeIds::KVGraphicVector},
        {KVGRAPHIC_EMF, 0x159B4870u, "KVGraphicEMF", TypeIds::KVGraphicVector},
        {KVGRAPHIC_EPS, 0x1DD69FB6u, "KVGraphicEPS", TypeIds::KVGraphicVector},
        {KVGRAPHIC_SVG, 0x25CBAE5Eu, "KVGraphicSVG", TypeIds::KVGraphicVector},
        {KVGRAPHIC_CGM, 0x9981B3D6u, "KVGraphicCGM", TypeIds::KVGraphicVector},
        {KVGRAPHIC_MATHML, 0x366607E7u, "KVGraphicMathML", TypeIds::KVGraphicVector},
        {KVGRAPHIC_PDF, 0x244E6893u, "KVGraphicPDF", TypeIds::KVGraphicVector},
        {KVGRAPHIC_AUTOSHAPE, 0xADDF4A24u, "KVGraphicAutoShape", TypeIds::KVGraphicVector},
        {KVGRAPHIC_VEXUM, 0x366607E7u, "KVGraphicVexum", TypeIds::KVGraphicVector},
        {KVGRAPHIC_EXCEL, 0x28430749u, "KVGraphicExcel", TypeIds::KVGraphicVector},
    };
    for (const Row& r : rows) {
        const KVGraphicFormat* format = findGraphicFormat(r.type);
        // A type without an entry in the format table is skipped silently, so its row starts to
        // count as soon as the entry exists. A passing run therefore does not prove that all rows
        // were checked.
        if (!format)
            continue;  // its class is not built yet
        // The KVPtr takes over the new object and releases it at the end of each round.
        KVPtr<KVGraphicImage> image(format->makeImage());
        EXPECT_EQ(image->getTypeID(), r.id) << r.name;
        EXPECT_EQ(image->getTypeName(), UnicodeString(r.name)) << r.name;
        EXPECT_EQ(image->getGraphicType(), r.type) << r.name;
        for (uint32_t id : {r.id, r.base, TypeIds::KVGraphicImage, kRCObject, kObjectBase})
            EXPECT_TRUE(image->isA(id)) << r.name << " " << std::hex << id;
        // Picks the branch the class does not belong to: a raster format must refuse the vector
        // identifier and a vector format the raster one.
        const uint32_t other = r.base == TypeIds::KVGraphicRaster ? TypeIds::KVGraphicVector : TypeIds::KVGraphicRaster;
        EXPECT_FALSE(image->isA(other)) << r.name;
        EXPECT_EQ(image->isVector(), r.base == TypeIds::KVGraphicVector) << r.name;
    }
}

// The workbook class derives from the chart document class, but its isA chain skips the constant
// that the chart document class shares with MathML.
TEST(TypeIdentity, ChainThatSkipsABase) {
    KVPtr<KVGraphicImage> excel(new KVGraphicExcel());
    EXPECT_EQ(excel->getTypeID(), 0x28430749u);
    // Asking a workbook for the chart document identifier gives false in spite of the inheritance,
    // so such a test does not find workbooks; use the graphic type or the workbook's own
    // identifier. The levels above the gap, vector and object base, are still accepted.
    EXPECT_FALSE(excel->isA(0x366607E7u));
    EXPECT_TRUE(excel->isA(TypeIds::KVGraphicVector));
    EXPECT_TRUE(excel->isA(kObjectBase));
    EXPECT_EQ(excel->getGraphicType(), KVGRAPHIC_EXCEL);
    KVPtr<KVGraphicImage> vexum(new KVGraphicVexum());
    // The chart document class itself does accept the shared number, so the gap belongs to the
    // workbook class alone.
    EXPECT_TRUE(vexum->isA(0x366607E7u));
    EXPECT_EQ(vexum->getTypeName(), UNICODE_STRING_SIMPLE("KVGraphicVexum"));
}
