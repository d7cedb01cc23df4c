#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KvoExport.h"

namespace KvoGraphic {

// The glyph outlines that a PDF explorer has made, per font and character code, and the objects
// that the host makes for Type 3 glyphs.
class KVO_EXPORT PdfGlyphHolder : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(PdfGlyphHolder, KvoCommon::KVRCObject, TypeIds::PdfGlyphHolder)

public:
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
        std::vector<int32_t> ops;
        std::vector<GLYPHPOINT> points;
    };

    // A glyph in font units.
    struct GLYPHINFO {
        int32_t horiAdvance = 0;
        int32_t vertAdvance = 0;  // the horizontal advance when the font gives none
        bool evenOdd = false;     // the outline asks for the even-odd fill rule
        std::vector<GLYPHPATH> path;
    };

    using GlyphMap = std::map<uint16_t, GLYPHINFO>;

    PdfGlyphHolder() = default;
    PdfGlyphHolder(const PdfGlyphHolder&) = delete;
    PdfGlyphHolder& operator=(const PdfGlyphHolder&) = delete;

    // The glyphs of a font, made empty on first use.
    GlyphMap& glyphsOf(int32_t font) { return glyphs_[font]; }

    // The object stored for the font and code, or null; the holder keeps its reference.
    KvoCommon::KVRCObject* getType3Glyph(int32_t font, uint16_t code) const;
    // Stores `glyph` (with a reference of the holder's own) unless an object is stored for the
    // font and code already, and returns `glyph`. A null object stores nothing.
    KvoCommon::KVRCObject* setType3Glyph(int32_t font, uint16_t code, KvoCommon::KVRCObject* glyph);

protected:
    ~PdfGlyphHolder() override = default;

private:
    std::map<int32_t, GlyphMap> glyphs_;
    std::map<int32_t, std::map<uint16_t, KvoCommon::KVPtr<KvoCommon::KVRCObject>>> type3Glyphs_;
};

}  // namespace KvoGraphic
