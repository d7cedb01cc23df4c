// Glyph outlines of an explorer: a character code resolved to a glyph index, loaded with FreeType
// in font units and converted into contours of line, quadratic and cubic segments.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <freetype/ftcid.h>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

#include "KvoGraphic/pdf/LatinGlyphNameTable.h"
#include "KvoGraphic/pdf/PdfExplorer.h"
#include "common/KVLock.h"
#include "pdf/PdfResLib.h"

namespace KvoGraphic {

using KvoCommon::KVLock;
using KvoCommon::KVMutex;
using GLYPHINFO = PdfGlyphHolder::GLYPHINFO;
using GLYPHPATH = PdfGlyphHolder::GLYPHPATH;
using GLYPHPOINT = PdfGlyphHolder::GLYPHPOINT;

namespace {

// The process-wide code-to-glyph-name maps of MacRomanEncoding and WinAnsiEncoding.
struct LatinNameMaps {
    KVLock lock;
    std::map<uint16_t, const char*> macRoman;
    std::map<uint16_t, const char*> winAnsi;
};

LatinNameMaps& latinNameMaps() {
    static LatinNameMaps maps;
    return maps;
}

// Serialises glyph loading into the shared FreeType library object across all explorers.
KVLock& glyphLock() {
    static KVLock lock;
    return lock;
}

// The glyph name of `code` in MacRomanEncoding (else WinAnsiEncoding), or null.
const char* latinGlyphName(bool macRoman, uint16_t code) {
    LatinNameMaps& maps = latinNameMaps();
    KVMutex guard(maps.lock);
    PdfExplorer::buildLatinGlyphNameMaps();
    const std::map<uint16_t, const char*>& names = macRoman ? maps.macRoman : maps.winAnsi;
    const auto it = names.find(code);
    return it == names.end() ? nullptr : it->second;
}

// A glyph of the Latin character set: its Unicode character and its MacRoman code (0 for none).
struct LatinCharacter {
    UChar32 unicode;
    uint16_t macRoman;
};

// The Latin character set by glyph name, made once: the character of each name through its
// WinAnsi (else MacRoman) code; the first row of a name decides.
const std::unordered_map<std::string_view, LatinCharacter>& latinCharacters() {
    static const auto characters = [] {
        std::unordered_map<std::string_view, LatinCharacter> byName;
        for (const LatinGlyphName* row = LatinGlyphNameTable; row->name; ++row) {
            const bool winAnsi = row->winAnsi != 0;
            const char byte = char(winAnsi ? row->winAnsi : row->macRoman);
            const icu::UnicodeString text(&byte, 1, winAnsi ? "windows-1252" : "macintosh");
            byName.emplace(row->name, LatinCharacter{text.length() == 1 ? text.char32At(0) : 0, row->macRoman});
        }
        return byName;
    }();
    return characters;
}

// The characters of the codes of MacRomanEncoding and WinAnsiEncoding, made once from the Latin
// character set (0 for a code that the encoding leaves out; the first row of a code decides).
struct LatinCodeCharacters {
    UChar32 macRoman[256];
    UChar32 winAnsi[256];
};

const LatinCodeCharacters& latinCodeCharacters() {
    static const LatinCodeCharacters codes = [] {
        LatinCodeCharacters table{};
        const auto& characters = latinCharacters();
        for (const LatinGlyphName* row = LatinGlyphNameTable; row->name; ++row) {
            const UChar32 unicode = characters.at(row->name).unicode;
            if (row->macRoman < 256 && !table.macRoman[row->macRoman])
                table.macRoman[row->macRoman] = unicode;
            if (row->winAnsi < 256 && !table.winAnsi[row->winAnsi])
                table.winAnsi[row->winAnsi] = unicode;
        }
        table.macRoman[0] = table.winAnsi[0] = 0;
        return table;
    }();
    return codes;
}

// The Unicode character of a glyph name: a name of the Latin character set, or a "uniXXXX" name;
// 0 for any other.
UChar32 unicodeOfGlyphName(const char* name) {
    if (std::strncmp(name, "uni", 3) == 0 && std::strlen(name) == 7) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(name + 3, &end, 16);
        return *end == '\0' ? UChar32(value) : 0;
    }
    const auto& characters = latinCharacters();
    const auto found = characters.find(name);
    return found == characters.end() ? 0 : found->second.unicode;
}

// The MacRoman code of a glyph name of the Latin character set, or 0.
uint16_t macRomanCodeOf(const char* name) {
    const auto& characters = latinCharacters();
    const auto found = characters.find(name);
    return found == characters.end() ? 0 : found->second.macRoman;
}

// The glyph of `code` in the face's map of the given platform and encoding, 0 when the face has
// no such map or the map lacks the code. The face's current map stays as it was.
FT_UInt glyphInMap(FT_Face face, FT_UShort platform, FT_UShort encoding, FT_ULong code) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if (map->platform_id != platform || map->encoding_id != encoding)
            continue;
        const FT_CharMap current = face->charmap;
        face->charmap = map;  // one of the face's own maps, so no check is needed
        const FT_UInt index = FT_Get_Char_Index(face, code);
        face->charmap = current;
        return index;
    }
    return 0;
}

// Out of line, so that the check of every coordinate stays a compare and a branch.
[[gnu::noinline, gnu::cold]] int32_t saturateToInt32(FT_Pos value) {
    return value < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

// A coordinate in 32 bits; one beyond them (only a hostile program gives one) is clamped.
int32_t clampToInt32(FT_Pos value) { return int32_t(value) == value ? int32_t(value) : saturateToInt32(value); }

// True when a NUL-terminated text field of a font record holds exactly `text`.
template <size_t FieldSize, size_t TextSize>
bool fieldIs(const char (&field)[FieldSize], const char (&text)[TextSize]) {
    static_assert(FieldSize >= TextSize);
    return std::memcmp(field, text, TextSize) == 0;
}

// Halfway between two points, each coordinate divided with rounding toward zero.
GLYPHPOINT midpoint(GLYPHPOINT a, GLYPHPOINT b) {
    return {int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2)};
}

constexpr int kTagConic = 0;
constexpr int kTagOn = 1;
constexpr int kTagCubic = 2;

// The walk over one contour of an outline, from point `first` to point `last`, whose first point
// is on the curve or a quadratic control point; it hands each operation and point to `sink` in
// order.
template <class Sink>
class ContourWalk {
public:
    ContourWalk(const FT_Vector* points, const char* tags, int first, int last, Sink& sink)
        : points_(points), tags_(tags), first_(first), last_(last), sink_(sink) {}

    void walk() {
        int i = first_;
        GLYPHPOINT start{};
        if (tag(first_) == kTagOn) {
            start = point(first_);
            i = first_ + 1;
        } else {
            start = tag(last_) == kTagOn ? point(last_) : midpoint(point(last_), point(first_));
        }
        sink_.point(start);
        // Every step consumes at least one point.
        while (i <= last_) {
            const int t = tag(i);
            if (t == kTagConic) {
                i = conicChain(i, start);
            } else if (t == kTagCubic) {
                i = cubic(i, start);
            } else {
                sink_.op(PdfGlyphHolder::GLYPHOP_LINE);
                sink_.point(point(i));
                ++i;
            }
        }
    }

private:
    // Quadratic curves from the control point at `i`: an on-curve point after a control point
    // ends the chain; between two control points the curve ends at their midpoint.
    int conicChain(int i, GLYPHPOINT start) {
        GLYPHPOINT control = point(i);
        for (;;) {
            sink_.op(PdfGlyphHolder::GLYPHOP_QUADRATIC);
            sink_.point(control);
            if (i == last_) {
                sink_.point(start);
                return i + 1;
            }
            const GLYPHPOINT next = point(i + 1);
            if (tag(i + 1) == kTagOn) {
                sink_.point(next);
                return i + 2;
            }
            sink_.point(midpoint(control, next));
            control = next;
            ++i;
        }
    }

    // A cubic curve from the two control points at `i`; a lone control point at the end is dropped.
    int cubic(int i, GLYPHPOINT start) {
        if (i == last_)
            return i + 1;
        sink_.op(PdfGlyphHolder::GLYPHOP_CUBIC);
        sink_.point(point(i));
        sink_.point(point(i + 1));
        sink_.point(i + 1 == last_ ? start : point(i + 2));
        return i + 3;
    }

    int tag(int i) const { return FT_CURVE_TAG(tags_[i]); }
    GLYPHPOINT point(int i) const { return {clampToInt32(points_[i].x), clampToInt32(points_[i].y)}; }

    const FT_Vector* points_;
    const char* tags_;
    int first_;
    int last_;
    Sink& sink_;
};

// Writes into buffers large enough for any contour of the walk's points.
struct ContourWriter {
    int32_t* ops;
    GLYPHPOINT* points;
    void op(int32_t o) { *ops++ = o; }
    void point(GLYPHPOINT p) { *points++ = p; }
};

// One contour into `path`: walked into a buffer of the thread, that grows to the largest contour
// met (a contour of n points has at most n operations and 2n + 1 points: a point and a midpoint
// for each control point, and the start), then copied into vectors of its exact size.
void readContour(const FT_Vector* points, const char* tags, int first, int last, GLYPHPATH& path) {
    thread_local struct {
        std::vector<int32_t> ops;
        std::vector<GLYPHPOINT> points;
    } buffer;
    const size_t count = size_t(last - first) + 1;
    if (buffer.ops.size() < count) {
        buffer.ops.resize(count);
        buffer.points.resize(2 * count + 1);
    }
    ContourWriter writer{buffer.ops.data(), buffer.points.data()};
    ContourWalk(points, tags, first, last, writer).walk();
    path.ops.assign(buffer.ops.data(), writer.ops);
    path.points.assign(buffer.points.data(), writer.points);
}

// False for contour ends that FreeType would not give and for a contour that starts with a cubic
// control point (or a point of tag 3).
bool readableOutline(const FT_Outline& outline) {
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        if (last < first || last >= outline.n_points)
            return false;
        const int tag = FT_CURVE_TAG(outline.tags[first]);
        if (tag != kTagOn && tag != kTagConic)
            return false;
        first = last + 1;
    }
    return true;
}

}  // namespace

void PdfExplorer::buildLatinGlyphNameMaps() {
    LatinNameMaps& maps = latinNameMaps();
    KVMutex guard(maps.lock);
    if (!maps.winAnsi.empty() || !LatinGlyphNameTable[0].name)
        return;
    for (const LatinGlyphName* row = LatinGlyphNameTable; row->name; ++row) {
        if (row->macRoman)
            maps.macRoman.emplace(row->macRoman, row->name);
        if (row->winAnsi)
            maps.winAnsi.emplace(row->winAnsi, row->name);
    }
}

const GLYPHINFO* PdfExplorer::getGlyph(int font, unsigned short code) const {
    const FT_Face f = face(font);
    if (!f)
        return nullptr;
    if (!glyphHolder_)
        glyphHolder_.reset(new PdfGlyphHolder());
    KVMutex guard(glyphLock());
    PdfGlyphHolder::GlyphMap& glyphs = glyphHolder_->glyphsOf(font);
    const auto place = glyphs.lower_bound(code);
    if (place != glyphs.end() && place->first == code)
        return &place->second;
    // A font with a face has its record in the table that the face was made from.
    const FontInfoTD* info = fontTable_.fonts && font >= 0 && font < fontTable_.count ? &fontTable_.fonts[font]
                                                                                       : getFontInfo(font);
    if (!info)
        return nullptr;

    const FT_UInt index = glyphIndex(font, *info, f, code);
    FT_Error error = FT_Load_Glyph(f, index, FT_LOAD_NO_RECURSE);
    if (error == 0 && f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        error = FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE);
    if (error != 0 && FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) != 0)
        return nullptr;

    // The glyph is made in the holder's arena and moved into its place without a copy.
    const FT_GlyphSlot slot = f->glyph;
    GLYPHINFO glyph(glyphHolder_->allocator());
    glyph.horiAdvance = clampToInt32(slot->metrics.horiAdvance);
    glyph.vertAdvance = slot->metrics.vertAdvance != 0 ? clampToInt32(slot->metrics.vertAdvance) : glyph.horiAdvance;
    glyph.evenOdd = (slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    // A glyph of another format (a bitmap) keeps its advances and no contours.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !readOutline(slot->outline, glyph))
        return nullptr;
    return &glyphs.emplace_hint(place, code, std::move(glyph))->second;
}

// False, with nothing stored, for an outline whose contours cannot be converted: a request that
// fails is made again on the next call, so it must leave nothing in the arena.
bool PdfExplorer::readOutline(const FT_Outline& outline, GLYPHINFO& glyph) {
    if (!readableOutline(outline))
        return false;
    glyph.path.reserve(size_t(std::max<int>(outline.n_contours, 0)));
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        readContour(outline.points, outline.tags, first, last, glyph.path.emplace_back());
        first = last + 1;
    }
    return true;
}

FT_UInt PdfExplorer::glyphIndex(int font, const FontInfoTD& info, FT_Face face, uint16_t code) const {
    const bool type0 = fieldIs(info.subtype, "Type0");
    if (info.programKind == PDF_PROGRAM_SIMPLE_TRUETYPE || (info.programKind == PDF_PROGRAM_OPENTYPE && !type0))
        return simpleFontGlyphIndex(font, info, face, code);
    if (info.programKind == PDF_PROGRAM_OPENTYPE)
        return openTypeCidGlyphIndex(font, face, cidOf(font, code));
    // FreeType takes the glyph index of a CID-keyed CFF program as a CID and maps it through the
    // program's charset itself, so the CID goes to it as it is.
    if (info.programKind == PDF_PROGRAM_CFF && FT_IS_CID_KEYED(face))
        return cidOf(font, code);

    if (const auto names = differences_.find(font); names != differences_.end())
        if (const auto name = names->second.find(code); name != names->second.end())
            return FT_Get_Name_Index(face, name->second.c_str());

    const std::string name = encodingName(info);
    const bool trueType = info.programKind == PDF_PROGRAM_TRUETYPE;
    if (!trueType && (name == "MacRomanEncoding" || name == "WinAnsiEncoding"))
        if (const char* glyphName = latinGlyphName(name == "MacRomanEncoding", code))
            return FT_Get_Name_Index(face, glyphName);

    const auto cmap = cmapData_.find(font);
    const bool hasCMap = cmap != cmapData_.end();
    const auto charset = cffCharsets_.find(font);
    const bool hasCharset = charset != cffCharsets_.end();
    const ENCODING encoding = currentEncoding(face);
    if (encoding == ENCODING_NONE) {
        if (hasCharset)
            return lookupCharset(charset->second, hasCMap ? mapCodeToCID(cmap->second, code) : code);
        uint16_t cid = code;
        if (hasCMap) {
            cid = mapCodeToCID(cmap->second, code);
            face->charmap = nullptr;
        }
        FT_UInt index = cid;
        if (info.cidToGidMap && cid < info.cidToGidMapLength / 2) {
            index = FT_UInt(info.cidToGidMap[2 * cid]) << 8 | info.cidToGidMap[2 * cid + 1];
            face->charmap = nullptr;
        }
        if (face->charmap && !trueType)
            index = FT_Get_Char_Index(face, code);
        return index;
    }
    if (hasCMap) {
        const uint16_t cid = mapCodeToCID(cmap->second, code);
        return hasCharset ? lookupCharset(charset->second, cid) : 0;
    }
    if (name.empty() && encoding == ENCODING_MS_SYMBOL)
        if (const FT_UInt index = FT_Get_Char_Index(face, code | 0xF000u); index != 0)
            return index;
    return FT_Get_Char_Index(face, code);
}

uint16_t PdfExplorer::cidOf(int font, uint16_t code) const {
    const auto cmap = cmapData_.find(font);
    return cmap == cmapData_.end() ? code : uint16_t(mapCodeToCID(cmap->second, code));
}

// The glyph of a code of a simple font over a TrueType or OpenType program, as PDF readers choose
// it: the code's glyph name from the differences or the base encoding; then the Windows Unicode
// map by that name's character, the Windows symbol map by the code in the 0xF000 row (else as it
// is), the Mac Roman map by the name's Mac Roman code (else the code), and the program's own
// glyph names; the first that gives a glyph decides. A face without any map takes the code as
// its glyph index.
FT_UInt PdfExplorer::simpleFontGlyphIndex(int font, const FontInfoTD& info, FT_Face face, uint16_t code) const {
    const char* name = nullptr;
    if (const auto names = differences_.find(font); names != differences_.end())
        if (const auto entry = names->second.find(code); entry != names->second.end())
            name = entry->second.c_str();
    const bool macRoman = fieldIs(info.encodingName, "MacRomanEncoding");
    const bool latin = macRoman || fieldIs(info.encodingName, "WinAnsiEncoding");
    // A code of the base encoding finds its character at once; its name is looked up only when
    // the maps by character do not hold it.
    UChar32 unicode = 0;
    if (name)
        unicode = unicodeOfGlyphName(name);
    else if (latin && code < 256)
        unicode = (macRoman ? latinCodeCharacters().macRoman : latinCodeCharacters().winAnsi)[code];
    if (unicode)
        if (const FT_UInt index = glyphInMap(face, 3, 1, FT_ULong(unicode)))
            return index;
    if (!name && latin)
        name = latinGlyphName(macRoman, code);
    if (const FT_UInt index = glyphInMap(face, 3, 0, 0xF000u | code))
        return index;
    if (const FT_UInt index = glyphInMap(face, 3, 0, code))
        return index;
    const uint16_t macCode = name ? macRomanCodeOf(name) : 0;
    if (const FT_UInt index = glyphInMap(face, 1, 0, macCode ? macCode : code))
        return index;
    if (name && FT_HAS_GLYPH_NAMES(face))
        if (const FT_UInt index = FT_Get_Name_Index(face, name))
            return index;
    return face->num_charmaps == 0 ? code : 0;
}

// A CID-keyed OpenType program maps CIDs to glyphs by its charset, read through FreeType once per
// font; any other takes the CID as its glyph index.
FT_UInt PdfExplorer::openTypeCidGlyphIndex(int font, FT_Face face, uint16_t cid) const {
    FT_Bool cidKeyed = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) != 0 || !cidKeyed)
        return cid;
    const auto [entry, made] = openTypeGlyphsOfCid_.try_emplace(font);
    if (made) {
        // num_glyphs is at most 65535, so the map holds at most that many entries.
        for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph)
            if (FT_UInt glyphCid = 0; FT_Get_CID_From_Glyph_Index(face, FT_UInt(glyph), &glyphCid) == 0)
                entry->second.emplace(uint16_t(glyphCid), uint16_t(glyph));
    }
    const auto found = entry->second.find(cid);
    return found == entry->second.end() ? 0 : found->second;
}

uint16_t PdfExplorer::lookupCharset(const CharsetRanges& ranges, uint16_t cid) {
    int low = 0;
    int high = int(ranges.size()) - 1;
    // Each step halves the span between low and high.
    while (low <= high) {
        const int middle = (low + high) / 2;
        const CharsetRanges::Range& range = ranges[size_t(middle)];
        if (cid > range.last)
            low = middle + 1;
        else if (cid >= range.first)
            return uint16_t(range.value + (cid - range.first));
        else
            high = middle - 1;
    }
    return cid;
}

KvoCommon::KVRCObject* PdfExplorer::getType3Glyph(int font, unsigned short code) const {
    return glyphHolder_ ? glyphHolder_->getType3Glyph(font, code) : nullptr;
}

KvoCommon::KVRCObject* PdfExplorer::setType3Glyph(int font, unsigned short code, KvoCommon::KVRCObject* glyph) {
    if (!glyphHolder_)
        glyphHolder_.reset(new PdfGlyphHolder());
    return glyphHolder_->setType3Glyph(font, code, glyph);
}

}  // namespace KvoGraphic
