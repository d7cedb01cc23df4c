#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

#include "FontFixture.h"
#include "PdfExplorerProbe.h"
#include "support/ByteBuilder.h"
#include FT_OUTLINE_H

using GLYPHINFO = KvoGraphic::PdfGlyphHolder::GLYPHINFO;
using GLYPHPATH = KvoGraphic::PdfGlyphHolder::GLYPHPATH;
using GLYPHPOINT = KvoGraphic::PdfGlyphHolder::GLYPHPOINT;
using KvoCommon::KVPtr;
using KvoCommon::KVRCObject;
using KvoGraphic::PdfExplorerProbe;
using KvoGraphic::PdfGlyphHolder;
using namespace fontfixture;

namespace {

// A face of a font file opened apart from the explorer, as the reference for its glyphs.
class ReferenceFace {
public:
    explicit ReferenceFace(const std::string& program) : program_(program) {
        FT_Init_FreeType(&library_);
        FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(program_.data()), FT_Long(program_.size()), 0,
                           &face_);
    }
    ~ReferenceFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    FT_UInt index(const char* name) const { return FT_Get_Name_Index(face_, name); }
    FT_UInt charIndex(FT_ULong code) const { return FT_Get_Char_Index(face_, code); }

    // The glyph in font units, its contours as FreeType's own decomposition walks them, without the
    // closing line back to the start that the decomposition adds.
    GLYPHINFO glyph(FT_UInt index) const {
        GLYPHINFO glyph;
        EXPECT_EQ(FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE), 0);
        glyph.horiAdvance = int32_t(face_->glyph->metrics.horiAdvance);
        glyph.vertAdvance = int32_t(face_->glyph->metrics.vertAdvance);
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* user) {
            auto& paths = static_cast<GLYPHINFO*>(user)->path;
            dropClosingLine(paths);
            paths.emplace_back();
            paths.back().points.push_back(point(to));
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* user) { return add(user, 0, {point(to)}); };
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
            return add(user, 1, {point(c), point(to)});
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
            return add(user, 2, {point(c1), point(c2), point(to)});
        };
        EXPECT_EQ(FT_Outline_Decompose(&face_->glyph->outline, &funcs, &glyph), 0);
        dropClosingLine(glyph.path);
        return glyph;
    }

private:
    static GLYPHPOINT point(const FT_Vector* v) { return {int32_t(v->x), int32_t(v->y)}; }
    static int add(void* user, int32_t op, std::initializer_list<GLYPHPOINT> points) {
        GLYPHPATH& path = static_cast<GLYPHINFO*>(user)->path.back();
        path.ops.push_back(op);
        path.points.insert(path.points.end(), points);
        return 0;
    }
    static void dropClosingLine(decltype(GLYPHINFO::path)& paths) {
        if (paths.empty() || paths.back().ops.empty() || paths.back().ops.back() != 0 ||
            !(paths.back().points.back() == paths.back().points.front()))
            return;
        paths.back().ops.pop_back();
        paths.back().points.pop_back();
    }

    std::string program_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void expectSameGlyph(const GLYPHINFO* actual, const GLYPHINFO& expected) {
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ(actual->horiAdvance, expected.horiAdvance);
    EXPECT_EQ(actual->vertAdvance, expected.vertAdvance ? expected.vertAdvance : expected.horiAdvance);
    ASSERT_EQ(actual->path.size(), expected.path.size());
    for (size_t i = 0; i < expected.path.size(); ++i) {
        EXPECT_EQ(actual->path[i].ops, expected.path[i].ops) << "contour " << i;
        EXPECT_EQ(actual->path[i].points, expected.path[i].points) << "contour " << i;
    }
}

const ReferenceFace& type1Reference() {
    static const ReferenceFace face(kvotest::readBinary(kvotest::kNimbusSansT1));
    return face;
}
const ReferenceFace& cffReference() {
    static const ReferenceFace face(kvotest::cffProgram(kvotest::kNimbusSansOtf));
    return face;
}
const ReferenceFace& trueTypeReference() {
    static const ReferenceFace face(kvotest::readBinary(kvotest::kDejaVuSansTtf));
    return face;
}
// The bare CID-keyed CFF program of the CJK subset: FreeType maps a CID given as glyph index
// through the program's charset.
const ReferenceFace& cidReference() {
    static const ReferenceFace face(kvotest::cffProgram(kvotest::dataPath("pdf/cjk-subset.otf").c_str()));
    return face;
}

// Same advance and contours; the vertical advance is left out, since subsets of a TrueType font
// may carry other vertical metrics.
void expectSameOutline(const GLYPHINFO* actual, const GLYPHINFO& expected) {
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ(actual->horiAdvance, expected.horiAdvance);
    ASSERT_EQ(actual->path.size(), expected.path.size());
    for (size_t i = 0; i < expected.path.size(); ++i) {
        EXPECT_EQ(actual->path[i].ops, expected.path[i].ops) << "contour " << i;
        EXPECT_EQ(actual->path[i].points, expected.path[i].points) << "contour " << i;
    }
}

// The WinAnsi code of a character.
uint16_t winAnsiCode(UChar32 c) {
    char byte = 0;
    icu::UnicodeString(c).extract(0, 1, &byte, 1, "windows-1252");
    return uint8_t(byte);
}

}  // namespace

// Whole outlines against FreeType's own walk: quadratic contours (TrueType) and cubic ones (Type 1
// and CFF), every printable ASCII code.
TEST_F(FontDocument, OutlinesMatchFreeTypesDecomposition) {
    for (char16_t code = 0x21; code < 0x7F; ++code) {
        SCOPED_TRACE(int(code));
        expectSameGlyph(explorer->getGlyph(TRUETYPE_WINANSI, code),
                        trueTypeReference().glyph(FT_Get_Char_Index(PdfExplorerProbe::face(*explorer, TRUETYPE_WINANSI), code)));
        expectSameGlyph(explorer->getGlyph(TRUETYPE_IDENTITY, code), trueTypeReference().glyph(code));
    }
    for (const char* name : {"A", "B", "a", "g", "o", "s"}) {
        SCOPED_TRACE(name);
        const char16_t code = char16_t(name[0]);
        expectSameGlyph(explorer->getGlyph(TYPE1_WINANSI, code), type1Reference().glyph(type1Reference().index(name)));
        expectSameGlyph(explorer->getGlyph(CFF_MACROMAN, code), cffReference().glyph(cffReference().index(name)));
    }
}

// The glyph each lookup rule picks, checked against the glyph of the expected name or index.
TEST_F(FontDocument, GlyphLookupRules) {
    struct Case {
        const char* rule;
        Font font;
        uint16_t code;
        const ReferenceFace& reference;
        const char* name;  // null: `index` is the glyph index
        FT_UInt index;
    };
    const Case cases[] = {
        {"differences before the encoding", TYPE1_DIFFERENCES, 65, type1Reference(), "B", 0},
        {"differences", TYPE1_DIFFERENCES, 66, type1Reference(), "A", 0},
        {"WinAnsi second space", TYPE1_WINANSI, 160, type1Reference(), "space", 0},
        {"WinAnsi eth", TYPE1_WINANSI, 240, type1Reference(), "eth", 0},
        {"WinAnsi Euro", TYPE1_WINANSI, 128, type1Reference(), "Euro", 0},
        {"MacRoman bullet", CFF_MACROMAN, 165, cffReference(), "bullet", 0},
        {"MacRoman currency", CFF_MACROMAN, 219, cffReference(), "currency", 0},
        {"character map", TRUETYPE_WINANSI, 0xE9, trueTypeReference(), "eacute", 0},
        {"CID as glyph index", TRUETYPE_IDENTITY, 200, trueTypeReference(), nullptr, 200},
        {"CIDToGIDMap", TRUETYPE_CIDTOGID, 1, trueTypeReference(), nullptr, 0x24},
        {"CIDToGIDMap second entry", TRUETYPE_CIDTOGID, 2, trueTypeReference(), nullptr, 0x44},
        {"beyond the CIDToGIDMap", TRUETYPE_CIDTOGID, 5, trueTypeReference(), nullptr, 5},
        {"predefined CMap", TRUETYPE_UNIJIS, 0x41, trueTypeReference(), nullptr, 34},
        {"CFF charset: SID of A", CFF_IDENTITY, 34, cffReference(), "A", 0},
        {"CMap, then CFF charset", CFF_UNIJIS, 0x41, cffReference(), "A", 0},
        // A symbol font looks a code up in the 0xF000 row first, then as it is.
        {"symbol row first", SYMBOL_TRUETYPE, 0x0400, trueTypeReference(), nullptr, trueTypeReference().charIndex(0xF400)},
        {"symbol row lacks the code", SYMBOL_TRUETYPE, 0x41, trueTypeReference(), nullptr, trueTypeReference().charIndex(0x41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const FT_UInt index = c.name ? c.reference.index(c.name) : c.index;
        ASSERT_NE(index, 0u);
        expectSameGlyph(explorer->getGlyph(c.font, c.code), c.reference.glyph(index));
    }
    const GLYPHINFO* space = explorer->getGlyph(TYPE1_WINANSI, 160);
    EXPECT_TRUE(space->path.empty());
    EXPECT_GT(space->horiAdvance, 0);
}

TEST_F(FontDocument, GlyphsAreKeptUntilClose) {
    const GLYPHINFO* first = explorer->getGlyph(TRUETYPE_WINANSI, 'A');
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(explorer->getGlyph(TRUETYPE_WINANSI, 'A'), first);
    EXPECT_EQ(&explorer->getGlyphHolder()->glyphsOf(TRUETYPE_WINANSI).at('A'), first);
    // Its contours live in the holder's arena, not on the heap one by one.
    const std::pmr::memory_resource* arena = explorer->getGlyphHolder()->allocator().resource();
    ASSERT_FALSE(first->path.empty());
    EXPECT_EQ(first->path.get_allocator().resource(), arena);
    for (const GLYPHPATH& path : first->path) {
        EXPECT_EQ(path.ops.get_allocator().resource(), arena);
        EXPECT_EQ(path.points.get_allocator().resource(), arena);
    }
    explorer->close();
    EXPECT_EQ(explorer->getGlyphHolder(), nullptr);
    EXPECT_EQ(explorer->getGlyph(TRUETYPE_WINANSI, 'A'), nullptr);
}

TEST(PdfGlyphHolder, TypeIdentityAndType3Glyphs) {
    KVPtr<KvoGraphic::PdfExplorer> explorer(new KvoGraphic::PdfExplorer());
    EXPECT_EQ(explorer->getType3Glyph(0, 1), nullptr);  // no holder yet
    struct Glyph : KVRCObject {};
    KVPtr<Glyph> first(new Glyph());
    KVPtr<Glyph> second(new Glyph());
    EXPECT_EQ(explorer->setType3Glyph(0, 1, first.get()), first.get());
    EXPECT_EQ(explorer->setType3Glyph(0, 1, second.get()), second.get());
    EXPECT_EQ(explorer->getType3Glyph(0, 1), first.get());  // the first one stays
    EXPECT_EQ(first->getRefCount(), 2);                      // the holder's reference
    EXPECT_EQ(second->getRefCount(), 1);
    EXPECT_EQ(explorer->getType3Glyph(1, 1), nullptr);

    const PdfGlyphHolder* holder = explorer->getGlyphHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getTypeID(), 0x8E857934u);
    EXPECT_TRUE(holder->isA(0x90AF0240u) && holder->isA(0xA4EBD8C4u));
    EXPECT_FALSE(holder->isA(0x59C73F4Bu));
    std::string name;
    EXPECT_EQ(holder->getTypeName().toUTF8String(name), "PdfGlyphHolder");
}

namespace {

// An outline of one contour with the given points and FreeType tags.
struct Contour {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;

    FT_Outline outline() {
        FT_Outline o{};
        o.n_points = short(points.size());
        o.n_contours = short(ends.size());
        o.points = points.data();
        o.tags = tags.data();
        o.contours = ends.data();
        return o;
    }
};

constexpr char ON = FT_CURVE_TAG_ON;
constexpr char CONIC = FT_CURVE_TAG_CONIC;
constexpr char CUBIC = FT_CURVE_TAG_CUBIC;

decltype(GLYPHPATH::points) pts(std::initializer_list<GLYPHPOINT> p) { return p; }

}  // namespace

TEST(PdfGlyphOutline, ContourConversion) {
    struct Case {
        const char* name;
        Contour contour;
        bool ok;
        decltype(GLYPHPATH::ops) ops;
        decltype(GLYPHPATH::points) points;
    };
    const Case cases[] = {
        {"lines from an on-curve start", {{{0, 0}, {10, 0}, {10, 10}}, {ON, ON, ON}, {2}}, true, {0, 0},
         pts({{0, 0}, {10, 0}, {10, 10}})},
        {"only control points: midpoints, the last curve back to the start",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {CONIC, CONIC, CONIC, CONIC}, {3}}, true, {1, 1, 1, 1},
         pts({{0, 5}, {0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}})},
        {"control point first, on-curve last: the last point starts",
         {{{0, 0}, {10, 0}, {10, 10}}, {CONIC, ON, ON}, {2}}, true, {1, 0},
         pts({{10, 10}, {0, 0}, {10, 0}, {10, 10}})},
        {"cubic pair ending at the start", {{{0, 0}, {5, 5}, {6, 6}}, {ON, CUBIC, CUBIC}, {2}}, true, {2},
         pts({{0, 0}, {5, 5}, {6, 6}, {0, 0}})},
        {"a lone cubic control point at the end is dropped", {{{0, 0}, {4, 0}, {5, 5}}, {ON, ON, CUBIC}, {2}}, true,
         {0}, pts({{0, 0}, {4, 0}})},
        {"midpoints round toward zero", {{{-3, -3}, {0, 0}, {8, 0}}, {CONIC, CONIC, ON}, {2}}, true, {1, 1},
         pts({{8, 0}, {-3, -3}, {-1, -1}, {0, 0}, {8, 0}})},
        {"coordinates beyond 32 bits are clamped, midpoints taken after",
         {{{0, 0}, {FT_Pos(1) << 40, -(FT_Pos(1) << 40)}, {0, 0}}, {ON, CONIC, CONIC}, {2}}, true, {1, 1},
         pts({{0, 0}, {INT32_MAX, INT32_MIN}, {INT32_MAX / 2, INT32_MIN / 2}, {0, 0}, {0, 0}})},
        {"cubic control point first", {{{0, 0}, {5, 5}, {6, 6}}, {CUBIC, CUBIC, ON}, {2}}, false, {}, {}},
        {"contour end beyond the points", {{{0, 0}, {5, 5}}, {ON, ON}, {5}}, false, {}, {}},
        {"a good contour, then one ending beyond the points", {{{0, 0}, {5, 5}}, {ON, ON}, {0, 5}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contour contour = c.contour;
        const FT_Outline outline = contour.outline();
        GLYPHINFO glyph;
        ASSERT_EQ(PdfExplorerProbe::readOutline(outline, glyph), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(glyph.path.empty());  // a failed glyph stores nothing
            continue;
        }
        ASSERT_EQ(glyph.path.size(), 1u);
        EXPECT_EQ(glyph.path[0].ops, c.ops);
        EXPECT_EQ(glyph.path[0].points, c.points);
    }
}

// Simple TrueType fonts read their codes as a PDF reader does: a WinAnsi, MacRoman or differences
// name to its character in the font's Unicode map. The expected glyph is the installed font's own
// glyph of that character.
TEST_F(FontDocument, SimpleTrueTypeCodesGiveTheGlyphOfTheirCharacter) {
    const struct {
        Font font;
        uint16_t code;
        UChar32 character;
    } cases[] = {
        {TRUETYPE_WINANSI, 128, 0x20AC},     {TRUETYPE_WINANSI, 0x95, 0x2022},     {TRUETYPE_WINANSI, 0x99, 0x2122},
        {TRUETYPE_WINANSI, 0x97, 0x2014},    {TRUETYPE_WINANSI, 0x8C, 0x0152},     {TRUETYPE_WINANSI, 0xE9, 0x00E9},
        {TRUETYPE_MACROMAN, 165, 0x2022},    {TRUETYPE_MACROMAN, 202, 0x0020},     {TRUETYPE_MACROMAN, 0x8A, 0x00E4},
        {TRUETYPE_MACROMAN, 0xDB, 0x00A4},   {TRUETYPE_MACROMAN, 'A', 'A'},        {TRUETYPE_DIFFERENCES, 65, 'B'},
        {TRUETYPE_DIFFERENCES, 66, 'B'},     {TRUETYPE_DIFFERENCES, 128, 0x2022},  {TRUETYPE_DIFFERENCES, 0x99, 0x2122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " code " << c.code);
        const FT_UInt index = trueTypeReference().charIndex(FT_ULong(c.character));
        ASSERT_NE(index, 0u);
        expectSameOutline(explorer->getGlyph(c.font, c.code), trueTypeReference().glyph(index));
    }
}

// CID fonts over a CID-keyed program whose CIDs are not its glyph indices: a bare CFF program and
// the same program as an OpenType font give each CID the glyph that FreeType finds for it in the
// bare program's charset.
TEST_F(FontDocument, CidKeyedProgramsGiveTheGlyphOfEachCid) {
    for (const Font font : {CID_CFF, CID_OPENTYPE}) {
        for (const uint16_t cid : {1470, 1501, 1564, 15364, 37860, 58935}) {
            SCOPED_TRACE(testing::Message() << "font " << font << " CID " << cid);
            const GLYPHINFO expected = cidReference().glyph(cid);
            ASSERT_FALSE(expected.path.empty());
            expectSameOutline(explorer->getGlyph(font, cid), expected);
        }
    }
}

// Documents of real producers: the line that generate-glyphs.sh sets in DejaVu Sans, embedded by
// cairo as a /WinAnsiEncoding TrueType subset and by Ghostscript as a symbolic one without
// /Encoding; every code gives the installed font's glyph of its character.
TEST(PdfGlyphChoice, SimpleTrueTypeFontsOfRealProducers) {
    const icu::UnicodeString line = icu::UnicodeString::fromUTF8("A€‚„…†‡‰Š‹Œ‘’“”•–—™ é¥ÊÀ");
    for (const char* name : {"glyphs-cairo.pdf", "glyphs-gs.pdf"}) {
        SCOPED_TRACE(name);
        std::istringstream stream(kvotest::toString(kvotest::readFile(kvotest::dataPath(std::string("pdf/") + name))));
        KVPtr<KvoGraphic::PdfExplorer> explorer(new KvoGraphic::PdfExplorer());
        explorer->open(stream);
        ASSERT_EQ(explorer->getFontTable()->count, 1);
        ASSERT_EQ(explorer->getFontInfo(0)->programKind, PDF_PROGRAM_SIMPLE_TRUETYPE);
        for (int32_t i = 0; i < line.length(); i = line.moveIndex32(i, 1)) {
            const UChar32 character = line.char32At(i);
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << character);
            expectSameOutline(explorer->getGlyph(0, winAnsiCode(character)),
                              trueTypeReference().glyph(trueTypeReference().charIndex(FT_ULong(character))));
        }
    }
}
