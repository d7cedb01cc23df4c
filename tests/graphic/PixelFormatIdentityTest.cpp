// Type identity, graphic type, extension and media type of the pixel, AutoShape and CGM classes.
#include <gtest/gtest.h>

#include <functional>

#include "KvoGraphic/KVGraphicAutoShape.h"
#include "KvoGraphic/KVGraphicCGM.h"
#include "KvoGraphic/KVGraphicGIF.h"
#include "KvoGraphic/KVGraphicJP2.h"
#include "KvoGraphic/KVGraphicJPEG.h"
#include "KvoGraphic/KVGraphicJPX.h"
#include "KvoGraphic/KVGraphicPNG.h"
#include "KvoGraphic/KVGraphicTIFF.h"
#include "common/KVPtr.h"

using namespace KvoGraphic;

namespace {

// One line of the table: the fields up to vector are the expected facts, except staticId, which
// like the two told fields is what the class itself answers without an object.
struct Row {
    std::function<KVGraphicImage*()> make;
    uint32_t id;
    uint32_t staticId;
    const char* name;
    KVGraphicType type;
    const char* ext;
    const char* mime;
    bool vector;
    const char* toldExt;
    const char* toldMime;
};

// Builds a line from the class T, so the static answers and the object made later come from the
// same class. The make function returns a new object that the caller must own.
template <class T>
Row row(uint32_t id, const char* name, KVGraphicType type, const char* ext, const char* mime, bool vector) {
    return {[] { return new T(); }, id, T::getStaticTypeID(), name, type, ext, mime,
            vector, T::tellExt(), T::tellMimeType()};
}

}  // namespace

TEST(PixelFormatIdentity, Table) {
    const Row rows[] = {
        row<KVGraphicPNG>(0x9A448F5B, "KVGraphicPNG", KVGRAPHIC_PNG, ".png", "image/png", false),
        row<KVGraphicGIF>(0x62DA47E3, "KVGraphicGIF", KVGRAPHIC_GIF, ".gif", "image/gif", false),
        row<KVGraphicJPEG>(0x123185C1, "KVGraphicJPEG", KVGRAPHIC_JPEG, ".jpg", "image/jpeg", false),
        row<KVGraphicTIFF>(0x364EC2D1, "KVGraphicTIFF", KVGRAPHIC_TIFF, ".tiff", "image/tiff", false),
        row<KVGraphicJP2>(0xC983B940, "KVGraphicJP2", KVGRAPHIC_JP2, ".jp2", "image/jp2", false),
        row<KVGraphicJPX>(0x207A4330, "KVGraphicJPX", KVGRAPHIC_JPX, ".jpx", "image/jpx", false),
        row<KVGraphicAutoShape>(0xADDF4A24, "KVGraphicAutoShape", KVGRAPHIC_AUTOSHAPE, ".", "image/x-autoshape", true),
        row<KVGraphicCGM>(0x9981B3D6, "KVGraphicCGM", KVGRAPHIC_CGM, ".cgm", "image/cgm", true),
    };
    // Each identity is checked from two sides, through a base class pointer and through the static
    // functions, because a class could override one and miss the other. The extension has the
    // static side alone.
    for (const Row& r : rows) {
        // Takes ownership of the new object, so it is released at the end of each round.
        KvoCommon::KVPtr<KVGraphicImage> image(r.make());
        EXPECT_EQ(image->getTypeID(), r.id) << r.name;
        EXPECT_EQ(r.staticId, r.id) << r.name;
        EXPECT_EQ(image->getTypeName(), UnicodeString(r.name));
        EXPECT_EQ(image->getGraphicType(), r.type) << r.name;
        EXPECT_EQ(image->getMimeType(), UnicodeString(r.mime)) << r.name;
        EXPECT_STREQ(r.toldExt, r.ext) << r.name;
        EXPECT_STREQ(r.toldMime, r.mime) << r.name;
        EXPECT_EQ(image->isVector(), r.vector) << r.name;
        // Vector and raster are separate branches of the class tree: an image must answer to its
        // own branch and refuse the other.
        const uint32_t base = r.vector ? TypeIds::KVGraphicVector : TypeIds::KVGraphicRaster;
        const uint32_t other = r.vector ? TypeIds::KVGraphicRaster : TypeIds::KVGraphicVector;
        // isA has to accept the whole chain of base classes, not just the exact type. The two
        // plain numbers are further ids that every class in the table must answer to.
        for (uint32_t id : {r.id, base, TypeIds::KVGraphicImage, 0x90AF0240u, 0xA4EBD8C4u})
            EXPECT_TRUE(image->isA(id)) << r.name << std::hex << id;
        EXPECT_FALSE(image->isA(other)) << r.name;
        // BMP is an image type too but a base of none of these classes, so a match would mean that
        // isA accepts too much.
        EXPECT_FALSE(image->isA(TypeIds::KVGraphicBMP)) << r.name;
    }
}
