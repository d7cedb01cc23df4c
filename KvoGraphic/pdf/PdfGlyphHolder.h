#pragma once
#include <cstdint>
#include <map>
#include <memory_resource>
#include <vector>

#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KvoExport.h"

namespace KvoGraphic {

// The glyph outlines that a PDF explorer has made, per font and character code, and the objects
// that the host makes for Type 3 glyphs. The outlines live in one arena of the holder: a glyph
// costs no allocation of its own, and all of them go at once with the holder.
class KVO_EXPORT PdfGlyphHolder : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(PdfGlyphHolder, KvoCommon::KVRCObject, TypeIds::PdfGlyphHolder)

public:
    // Where the vectors of a glyph take their memory: the holder's arena for its own glyphs, the
    // heap for a glyph made elsewhere (and for any copy).
    using allocator_type = std::pmr::polymorphic_allocator<>;

    // Operations of a contour.
    enum GLYPHOP : int32_t { GLYPHOP_LINE = 0, GLYPHOP_QUADRATIC = 1, GLYPHOP_CUBIC = 2 };

    struct GLYPHPOINT {
        int32_t x;
        int32_t y;
        bool operator==(const GLYPHPOINT&) const = default;
    };

    // One closed contour: its start point, then for each operation its points (line: the end
    // point; quadratic: control and end point; cubic: two control points and the end point). The
    // segment from the last point back to the start is implied.
    struct GLYPHPATH {
        using allocator_type = PdfGlyphHolder::allocator_type;
        std::pmr::vector<int32_t> ops;
        std::pmr::vector<GLYPHPOINT> points;

        GLYPHPATH() = default;
        explicit GLYPHPATH(const allocator_type& a) : ops(a), points(a) {}
        GLYPHPATH(const GLYPHPATH&) = default;
        GLYPHPATH(GLYPHPATH&&) = default;
        GLYPHPATH(const GLYPHPATH& o, const allocator_type& a) : ops(o.ops, a), points(o.points, a) {}
        GLYPHPATH(GLYPHPATH&& o, const allocator_type& a) : ops(std::move(o.ops), a), points(std::move(o.points), a) {}
        GLYPHPATH& operator=(const GLYPHPATH&) = default;
        GLYPHPATH& operator=(GLYPHPATH&&) = default;
    };

    // A glyph in font units.
    struct GLYPHINFO {
        using allocator_type = PdfGlyphHolder::allocator_type;
        int32_t horiAdvance = 0;
        int32_t vertAdvance = 0;  // the horizontal advance when the font gives none
        bool evenOdd = false;     // the outline asks for the even-odd fill rule
        std::pmr::vector<GLYPHPATH> path;

        GLYPHINFO() = default;
        explicit GLYPHINFO(const allocator_type& a) : path(a) {}
        GLYPHINFO(const GLYPHINFO&) = default;
        GLYPHINFO(GLYPHINFO&&) = default;
        GLYPHINFO(const GLYPHINFO& o, const allocator_type& a)
            : horiAdvance(o.horiAdvance), vertAdvance(o.vertAdvance), evenOdd(o.evenOdd), path(o.path, a) {}
        GLYPHINFO(GLYPHINFO&& o, const allocator_type& a)
            : horiAdvance(o.horiAdvance), vertAdvance(o.vertAdvance), evenOdd(o.evenOdd), path(std::move(o.path), a) {}
        GLYPHINFO& operator=(const GLYPHINFO&) = default;
        GLYPHINFO& operator=(GLYPHINFO&&) = default;
    };

    using GlyphMap = std::pmr::map<uint16_t, GLYPHINFO>;

    PdfGlyphHolder() = default;
    PdfGlyphHolder(const PdfGlyphHolder&) = delete;
    PdfGlyphHolder& operator=(const PdfGlyphHolder&) = delete;

    // The glyphs of a font, made empty on first use; what is stored in them takes the arena.
    GlyphMap& glyphsOf(int32_t font) { return glyphs_.try_emplace(font, &arena_).first->second; }
    // The allocator of the arena, for a glyph that is to be stored.
    allocator_type allocator() { return &arena_; }

    // The object stored for the font and code, or null; the holder keeps its reference.
    KvoCommon::KVRCObject* getType3Glyph(int32_t font, uint16_t code) const;
    // Stores `glyph` (with a reference of the holder's own) unless an object is stored for the
    // font and code already, and returns `glyph`. A null object stores nothing.
    KvoCommon::KVRCObject* setType3Glyph(int32_t font, uint16_t code, KvoCommon::KVRCObject* glyph);

protected:
    ~PdfGlyphHolder() override = default;

private:
    // The arena's first block: room for the outlines of about a hundred Latin glyphs.
    static constexpr size_t kArenaFirstBlock = 64 * 1024;

    // Declared first, so that it outlives every glyph that takes memory from it.
    std::pmr::monotonic_buffer_resource arena_{kArenaFirstBlock};
    std::map<int32_t, GlyphMap> glyphs_;
    std::map<int32_t, std::map<uint16_t, KvoCommon::KVPtr<KvoCommon::KVRCObject>>> type3Glyphs_;
};

}  // namespace KvoGraphic
