/*
 * Checks how raster and vector images turn their stored size into points, other length units and
 * pixel counts, and pins the unit constants and parameter defaults behind such conversions. Two
 * small subclasses write the size fields directly, so no picture file is parsed, and params()
 * supplies the pixel, em, ex and percentage bases. The tests separate two routes: getLengthX and
 * getLengthY use the stored parameters, while getWidth and getHeight take the em and percentage
 * base as arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KvoGraphic/KVGraphicRaster.h"
#include "KvoGraphic/KVGraphicVector.h"
#include "KvoGraphic/LengthUnitConstants.h"
#include "common/KVPtr.h"

using namespace KvoGraphic;
using namespace KvoCommon;

namespace {

// Test doubles that let the size fields be set directly.
class Raster : public KVGraphicRaster {
public:
    // The size fields are filled before setParam runs. The pointer is passed on without a null
    // test, so give it a real parameter object; the Vector double below accepts null.
    Raster(int32_t px, int32_t py, float dx, float dy, const KVOParameters* p) : KVGraphicRaster("image/x-test") {
        pixelX = px;
        pixelY = py;
        xDpi = dx;
        yDpi = dy;
        setParam(p);
    }
    KVGraphicType getGraphicType() const override { return KVGRAPHIC_BMP; }
};

class Vector : public KVGraphicVector {
public:
    // A null p skips setParam, which leaves the image without parameters of its own.
    Vector(float sx, KVValueUnitType ux, float sy, KVValueUnitType uy, const KVOParameters* p)
        : KVGraphicVector("image/x-test") {
        orgSizeX = sx;
        orgUnitX = ux;
        orgSizeY = sy;
        orgUnitY = uy;
        if (p)
            setParam(p);
    }
    KVGraphicType getGraphicType() const override { return KVGRAPHIC_SVG; }
};

// One value serves as both pixel width and height. Omitted bases stay 0, which matters for em, ex
// and percent sizes.
KVOParameters params(float pixel, float em = 0, float ex = 0, float baseX = 0, float baseY = 0) {
    KVOParameters p;
    p.pixelWidth = p.pixelHeight = KVLength(pixel);
    p.em = KVLength(em);
    p.ex = KVLength(ex);
    p.percentBaseX = KVLength(baseX);
    p.percentBaseY = KVLength(baseY);
    return p;
}

}  // namespace

// A resolution of 0 or -1 counts as not stated, so the pixel size decides: 100 * 0.75 = 75 pt and
// 40 * 0.75 = 30 pt. The other units follow from points, such as 75 / 12 = 6.25 picas and 75 * 20
// = 1500 twips. Units that have no fixed factor here answer NaN rather than 0.
TEST(KVGraphicRaster, SizeFromParametersWithoutResolution) {
    const KVOParameters p = params(0.75f);
    KVPtr<Raster> r(new Raster(100, 40, 0, -1, &p));
    EXPECT_FLOAT_EQ(r->getWidth(KVLength(12), KVLength(0)).pt(), 75.0f);
    EXPECT_FLOAT_EQ(r->getHeight(KVLength(12), KVLength(0)).pt(), 30.0f);
    EXPECT_NEAR(r->getLengthX(KV_UNIT_IN), 1.0417f, 1e-4);
    EXPECT_FLOAT_EQ(r->getLengthX(KV_UNIT_PT), 75.0f);
    EXPECT_FLOAT_EQ(r->getLengthX(KV_UNIT_PC), 6.25f);
    EXPECT_FLOAT_EQ(r->getLengthX(KV_UNIT_TWIP), 1500.0f);
    EXPECT_NEAR(r->getLengthX(KV_UNIT_CM), 2.6458f, 1e-4);
    EXPECT_NEAR(r->getLengthY(KV_UNIT_MM), 10.5833f, 1e-4);
    for (KVValueUnitType unit : {KV_UNIT_NUMBER, KV_UNIT_PERCENT, KV_UNIT_EM, KV_UNIT_PX, KV_UNIT_Q, KV_UNIT_NONE})
        EXPECT_TRUE(std::isnan(r->getLengthX(unit))) << unit;
    EXPECT_FALSE(r->isVector());
    EXPECT_TRUE(r->isRaster());
}

TEST(KVGraphicRaster, StatedResolutionWins) {
    // The pixel of 5 pt is far from the stated 150 dpi, so the two sources cannot be confused: 300
    // / 150 = 2 inches is 144 pt, whereas the parameters would give 1500 pt. The Y axis falls back
    // on its own, 150 * 5 = 750 pt.
    const KVOParameters p = params(5.0f);
    KVPtr<Raster> r(new Raster(300, 150, 150, std::nanf(""), &p));
    EXPECT_FLOAT_EQ(r->getWidth(KVLength(0), KVLength(0)).pt(), 144.0f);
    EXPECT_FLOAT_EQ(r->getLengthX(KV_UNIT_IN), 2.0f);
    EXPECT_FLOAT_EQ(r->getLengthY(KV_UNIT_PT), 750.0f);  // not-a-number resolution: from the parameters
}

TEST(KVGraphicVector, PixelCountsPerUnit) {
    struct Case {
        float size;
        KVValueUnitType unit;
        int pixels;
    };
    // Pixel 0.75 pt, em 12 pt, ex 6 pt, percentage base 200 pt.
    const KVOParameters p = params(0.75f, 12, 6, 200, 200);
    // Sizes with a unit go through points and are divided by the pixel: 50 percent of 200 pt is
    // 100 pt, and 100 / 0.75 = 133.3 rounds to 133. Halves round away from zero, so -2.5 becomes
    // -3. Plain numbers, twips and sizes with no unit are taken as pixel counts directly.
    const Case cases[] = {
        {99.5f, KV_UNIT_NUMBER, 100}, {-2.5f, KV_UNIT_NUMBER, -3}, {72, KV_UNIT_PT, 96},
        {1, KV_UNIT_IN, 96},          {50, KV_UNIT_PERCENT, 133},   {2, KV_UNIT_EM, 32},
        {2, KV_UNIT_EX, 16},          {7, KV_UNIT_TWIP, 7},         {1, KV_UNIT_PC, 16},
        {3, KV_UNIT_NONE, 3},
    };
    for (const Case& c : cases) {
        KVPtr<Vector> v(new Vector(c.size, c.unit, c.size, c.unit, &p));
        EXPECT_EQ(v->getPixelX(), c.pixels) << c.size << " unit " << c.unit;
        EXPECT_EQ(v->getPixelY(), c.pixels) << c.size << " unit " << c.unit;
    }
}

// Points cannot be converted with a pixel size of 0, and the result is 0 instead of a division by
// zero. A plain number needs no division, so 1e30 reaches the integer clamp. With no parameters at
// all, an em size also gives 0.
TEST(KVGraphicVector, NoPixelSizeGivesZeroPixels) {
    const KVOParameters p;  // pixel width 0
    KVPtr<Vector> v(new Vector(72, KV_UNIT_PT, 1e30f, KV_UNIT_NUMBER, &p));
    EXPECT_EQ(v->getPixelX(), 0);
    EXPECT_EQ(v->getPixelY(), INT32_MAX);  // beyond the int range: clamped
    KVPtr<Vector> bare(new Vector(10, KV_UNIT_EM, 10, KV_UNIT_PT, nullptr));
    EXPECT_EQ(bare->getPixelX(), 0);
    EXPECT_TRUE(std::isnan(bare->getLengthX(KV_UNIT_NUMBER)));
}

TEST(KVGraphicVector, LengthsAndWidths) {
    const KVOParameters p = params(0.75f, 12, 5, 200, 100);
    KVPtr<Vector> pt(new Vector(72, KV_UNIT_PT, 36, KV_UNIT_PT, &p));
    EXPECT_FLOAT_EQ(pt->getLengthX(KV_UNIT_MM), 25.4f);
    EXPECT_FLOAT_EQ(pt->getLengthY(KV_UNIT_IN), 0.5f);
    EXPECT_FLOAT_EQ(pt->getWidth(KVLength(0), KVLength(0)).pt(), 72.0f);
    EXPECT_TRUE(std::isnan(pt->getLengthX(KV_UNIT_PERCENT)));

    // ex: getLengthX takes the parameters' ex, getWidth half the em it is given.
    KVPtr<Vector> ex(new Vector(10, KV_UNIT_EX, 10, KV_UNIT_EM, &p));
    // Half of the em argument 12 is 6, so 10 ex are 60 pt; the next call uses the stored ex of 5
    // and gets 50 pt.
    EXPECT_FLOAT_EQ(ex->getWidth(KVLength(12), KVLength(0)).pt(), 60.0f);
    EXPECT_FLOAT_EQ(ex->getLengthX(KV_UNIT_PT), 50.0f);
    EXPECT_FLOAT_EQ(ex->getHeight(KVLength(10), KVLength(0)).pt(), 100.0f);
    EXPECT_FLOAT_EQ(ex->getLengthY(KV_UNIT_PT), 120.0f);

    KVPtr<Vector> pc(new Vector(50, KV_UNIT_PERCENT, 50, KV_UNIT_PERCENT, &p));
    EXPECT_FLOAT_EQ(pc->getLengthX(KV_UNIT_PT), 100.0f);
    EXPECT_FLOAT_EQ(pc->getLengthY(KV_UNIT_PT), 50.0f);
    // The base passed as argument, 400, replaces the stored 200, so 50 percent is 200 pt instead
    // of 100.
    EXPECT_FLOAT_EQ(pc->getWidth(KVLength(0), KVLength(400)).pt(), 200.0f);

    // Twentieths of a point count as pixels for the natural size.
    KVPtr<Vector> tw(new Vector(40, KV_UNIT_TWIP, 40, KV_UNIT_TWIP, &p));
    EXPECT_EQ(tw->getPixelX(), 40);
    // The 40 is read as pixels, 40 * 0.75 = 30 pt, not as 40 / 20 = 2 pt. Converting those 30 pt
    // back gives 600 twips, so the original number does not survive the round trip.
    EXPECT_FLOAT_EQ(tw->getWidth(KVLength(0), KVLength(0)).pt(), 30.0f);
    EXPECT_FLOAT_EQ(tw->getLengthX(KV_UNIT_TWIP), 600.0f);
}

TEST(LengthUnitConstants, Values) {
    using LU = LengthUnitConstants;
    EXPECT_FLOAT_EQ(LU::qPerInch, 101.6f);
    EXPECT_FLOAT_EQ(LU::mmPerPt, 0.35277778f);
    EXPECT_EQ(LU::mmPerPica, 12.0f * LU::mmPerPt);
    EXPECT_FLOAT_EQ(LU::ptPerCm, 28.346457f);
    EXPECT_FLOAT_EQ(LU::ptPerMm, 2.8346457f);
    EXPECT_FLOAT_EQ(LU::ptPerTexPt, 0.99626404f);
    EXPECT_FLOAT_EQ(LU::ptPerQ, 0.70866144f);
    EXPECT_FLOAT_EQ(LU::ptPerQ * LU::qPerInch, 72.0f);
    EXPECT_EQ(LU::ptPerTwip, 0.05f);
}

TEST(KVOParameters, DefaultsAndCopies) {
    const KVOParameters d;
    EXPECT_TRUE(d.width.isAuto());
    EXPECT_TRUE(d.height.isAuto());
    for (const KVLength& l : {d.em, d.ex, d.pixelWidth, d.pixelHeight, d.percentBaseX, d.percentBaseY})
        EXPECT_EQ(l.pt(), 0.0f);
    EXPECT_TRUE(d.contentType.isEmpty());
    EXPECT_EQ(d.background, KVColor(KVName(KV_NAME_WHITE)));

    // A null source must act like default construction, not be dereferenced.
    const KVOParameters fromNull(nullptr);
    EXPECT_TRUE(fromNull.width.isAuto());
    EXPECT_EQ(fromNull.background, d.background);

    // The eight lengths all differ, so an argument stored in the wrong field shows up: the fifth
    // is the pixel width, the eighth the vertical percentage base.
    KVOParameters full(nullptr, UNICODE_STRING_SIMPLE("image/png"), KVLength(1), KVLength(2), KVLength(3),
                       KVLength(4), KVLength(5), KVLength(6), KVLength(7), KVLength(8), KVColor(0x123456u));
    const KVOParameters copy(&full);
    EXPECT_EQ(copy.contentType, UNICODE_STRING_SIMPLE("image/png"));
    EXPECT_EQ(copy.percentBaseY.pt(), 8.0f);
    EXPECT_EQ(copy.pixelWidth.pt(), 5.0f);
    EXPECT_EQ(copy.background, KVColor(0x123456u));
}
