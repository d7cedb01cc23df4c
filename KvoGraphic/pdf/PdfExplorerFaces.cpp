// Font faces of an explorer: the FreeType face of each embedded font program, its character map
// chosen from the font's encoding, and the tables that the glyph lookup needs.
#include <cstring>
#include <iterator>
#include <memory>

#include "KvoGraphic/pdf/PdfExplorer.h"
#include "pdf/PdfResLib.h"

namespace KvoGraphic {

namespace {

// The FreeType encoding of each ENCODING value.
constexpr FT_Encoding kEncodingTags[] = {
    FT_ENCODING_NONE,           FT_ENCODING_MS_SYMBOL,       FT_ENCODING_UNICODE,      FT_ENCODING_SJIS,
    FT_ENCODING_PRC,            FT_ENCODING_BIG5,            FT_ENCODING_WANSUNG,      FT_ENCODING_JOHAB,
    FT_ENCODING_ADOBE_STANDARD, FT_ENCODING_ADOBE_EXPERT,    FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_LATIN_1,
    FT_ENCODING_OLD_LATIN_2,    FT_ENCODING_APPLE_ROMAN,
};
// The table is indexed by ENCODING value, so its order must follow the enum: 14 tags give 13 here,
// which is ENCODING_APPLE_ROMAN.
constexpr int kLastEncoding = int(std::size(kEncodingTags)) - 1;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A fixed-size field may be filled to its last byte with no terminator, so the scan stops at
// `capacity`: "ABCD" in a 4-byte field gives four characters.
std::string fixedText(const char* field, size_t capacity) { return std::string(field, strnlen(field, capacity)); }

}  // namespace

std::string PdfExplorer::encodingName(const FontInfoTD& info) {
    return fixedText(info.encodingName, sizeof info.encodingName);
}

// Inverse of kEncodingTags: FT_ENCODING_PRC, at index 4, gives ENCODING_GB2312. The search starts
// at 1 because 0 is also the answer for a tag that the table lacks.
PdfExplorer::ENCODING PdfExplorer::encodingOf(FT_Encoding tag) {
    for (int value = 1; value <= kLastEncoding; ++value)
        if (kEncodingTags[value] == tag)
            return ENCODING(value);
    return ENCODING_NONE;
}

PdfExplorer::ENCODING PdfExplorer::currentEncoding(FT_Face face) {
    return face && face->charmap ? encodingOf(face->charmap->encoding) : ENCODING_NONE;
}

void PdfExplorer::selectEncoding(FT_Face face, ENCODING encoding) {
    // The range check keeps the index into kEncodingTags valid for values cast from plain
    // integers.
    if (!face || encoding < ENCODING_NONE || encoding > kLastEncoding)
        return;
    if (encoding == ENCODING_NONE) {
        FT_Select_Charmap(face, FT_ENCODING_NONE);
        // A failed selection leaves the previous map active, so it is cleared by hand; otherwise
        // codes would still go through that map.
        if (face->charmap && face->charmap->encoding != FT_ENCODING_NONE)
            face->charmap = nullptr;
        return;
    }
    // A face without a map of that encoding keeps its current one.
    FT_Select_Charmap(face, kEncodingTags[encoding]);
}

void* PdfExplorer::getFreeTypeFace(int font) const {
    // A null entry counts as found: it marks a program that FreeType has already rejected.
    if (const auto it = faces_.find(font); it != faces_.end())
        return it->second;
    FT_Library library = freeTypeLibrary();
    const FontInfoTD* info = getFontInfo(font);
    if (!library || !info || !info->program || info->programLength <= 0)
        return nullptr;
    FT_Face face = nullptr;
    // FreeType reads the program in place and makes no copy, so the bytes behind info->program
    // must outlive the face.
    FT_Error error = FT_New_Memory_Face(library, info->program, info->programLength, 0, &face);
    if (error == -1)
        error = FT_New_Memory_Face(library, info->program, info->programLength, 0, &face);
    if (error != 0) {
        faces_.emplace(font, nullptr);
        return nullptr;
    }
    // Stored before the preparation, so that a failure there neither loses the face nor has it
    // made a second time on the next call.
    faces_.emplace(font, face);
    try {
        prepareFace(font, *info, face);
    } catch (...) {
        // The face stays usable with what was prepared before the failure.
    }
    return face;
}

void PdfExplorer::prepareFace(int font, const FontInfoTD& info, FT_Face face) const {
    // The charset reader takes a stream, so a CFF program is copied into one; the other program
    // kinds leave the pointer null.
    std::unique_ptr<KvoCommon::KVMemStream> program;
    if (info.programKind == PDF_PROGRAM_CFF) {
        program = std::make_unique<KvoCommon::KVMemStream>();
        program->write(reinterpret_cast<const char*>(info.program), info.programLength);
    }
    // The first name is tested before differences_[font] creates an entry, because isCharCode()
    // takes the mere presence of an entry as its answer.
    if (info.programKind != PDF_PROGRAM_TRUETYPE && info.differences[0].name[0] != '\0') {
        std::map<uint16_t, std::string>& names = differences_[font];
        for (const FontDifferenceTD& entry : info.differences) {
            if (entry.name[0] == '\0')
                break;
            // The first entry for a code wins: if code 65 is listed twice, the second name is
            // dropped.
            names.emplace(entry.code, fixedText(entry.name, sizeof entry.name));
        }
    }
    const ENCODING chosen = chooseEncoding(font, info, face, program.get());
    selectEncoding(face, chosen);
    // When the chosen map is missing and no known one is active, the encoding of the face's first
    // map is used. A choice of ENCODING_NONE is left alone, since current and chosen are then
    // equal.
    const ENCODING current = currentEncoding(face);
    if (current != chosen && current == ENCODING_NONE && face->num_charmaps > 0)
        FT_Select_Charmap(face, face->charmaps[0]->encoding);
}

PdfExplorer::ENCODING PdfExplorer::chooseEncoding(int font, const FontInfoTD& info, FT_Face face,
                                                  KvoCommon::KVMemStream* program) const {
    const std::string name = encodingName(info);
    const std::string subtype = fixedText(info.subtype, sizeof info.subtype);
    const bool cff = info.programKind == PDF_PROGRAM_CFF;
    if (name == "MacRomanEncoding" || (name.empty() && subtype == "Type1")) {
        ENCODING encoding = cff ? ENCODING_ADOBE_STANDARD : ENCODING_APPLE_ROMAN;
        // The second map overrides the default if its encoding is known: a face with a Unicode map
        // followed by an Adobe Standard one gives ENCODING_ADOBE_STANDARD.
        if (face->num_charmaps > 1)
            if (const ENCODING second = encodingOf(face->charmaps[1]->encoding); second != ENCODING_NONE)
                encoding = second;
        return encoding;
    }
    if (name == "StandardEncoding")
        return ENCODING_ADOBE_STANDARD;
    if (name == "WinAnsiEncoding")
        return ENCODING_ADOBE_LATIN_1;
    if (name == "MacExpertEncoding")
        return ENCODING_ADOBE_EXPERT;
    // `program` is non-null here because prepareFace() makes the stream for exactly this program
    // kind.
    if (cff)
        return chooseCFFEncoding(font, name, *program);
    if (info.programKind == PDF_PROGRAM_TRUETYPE || (info.programKind == PDF_PROGRAM_OPENTYPE && subtype == "Type0")) {
        if (startsWith(name, "Identity-"))
            return ENCODING_NONE;
        if (name.empty())
            return FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0 ? ENCODING_MS_SYMBOL : ENCODING_UNICODE;
        // With a CMap loaded, codes are mapped by it and not by the face, so no character map is
        // wanted; without one the Unicode map stands in.
        return loadCMap(font, name) ? ENCODING_NONE : ENCODING_UNICODE;
    }
    // A simple TrueType font without an encoding reads its codes through its symbol map when it
    // has one, else through its Mac Roman map.
    if (name.empty() && subtype == "TrueType")
        return FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0 ? ENCODING_MS_SYMBOL : ENCODING_APPLE_ROMAN;
    return ENCODING_UNICODE;
}

// A CFF program with a CMap name: its charset maps CIDs to glyphs; an Identity CMap has no map,
// any other comes from the resource library.
PdfExplorer::ENCODING PdfExplorer::chooseCFFEncoding(int font, const std::string& name,
                                                     KvoCommon::KVMemStream& program) const {
    const auto [entry, made] = cffCharsets_.try_emplace(font);
    if (made) {
        // The reader skips the header relative to the current position, so the stream has to stand
        // at its first byte.
        program.clear();
        program.seekg(0);
        if (!readCFFCharSet(program, entry->second)) {
            // Removes the entry just made, so that a later lookup does not take a failed read for
            // a charset. This return comes before the Identity test, so an Identity CMap also gets
            // ENCODING_UNICODE then.
            cffCharsets_.erase(entry);
            return ENCODING_UNICODE;
        }
    }
    if (startsWith(name, "Identity-"))
        return ENCODING_NONE;
    // The result does not change the encoding; a CMap that fails to load just leaves the font
    // without an entry in cmapData_.
    loadCMap(font, name);
    return ENCODING_UNICODE;
}

bool PdfExplorer::loadCMap(int font, const std::string& name) const {
    CMapInfoTD cmap{};
    // Nothing is recorded unless the load succeeds, so both maps gain their entries for a font
    // together.
    if (loadPredefinedCMap(name.c_str(), versionFlag_, &cmap, 0) != 0)
        return false;
    cmapData_.emplace(font, cmap.cmapData);
    cmapOrderings_.emplace(font, UnicodeString(cmap.ordering, int32_t(strnlen(cmap.ordering, sizeof cmap.ordering)),
                                               US_INV));
    return true;
}

// Changes the cached face itself, so the selection holds for later calls until it is changed again
// or the face is released.
void PdfExplorer::setEncoding(int font, ENCODING encoding) { selectEncoding(face(font), encoding); }

PdfExplorer::ENCODING PdfExplorer::getEncoding(int font) const { return currentEncoding(face(font)); }

bool PdfExplorer::hasCharMap(int font) const {
    const FT_Face f = face(font);
    return f && f->charmap;
}

bool PdfExplorer::hasCmap(int font) const {
    // Called for its side effect: making the face is what fills cmapData_.
    face(font);
    return cmapData_.count(font) != 0;
}

bool PdfExplorer::isCharCode(int font) const {
    face(font);
    // Differences assign glyph names to character codes, so they decide before the face's map is
    // considered.
    if (differences_.count(font))
        return true;
    const ENCODING encoding = getEncoding(font);
    if (encoding == ENCODING_UNICODE)
        return false;
    if (encoding == ENCODING_NONE) {
        const FontInfoTD* info = getFontInfo(font);
        return info && !startsWith(encodingName(*info), "Identity-") && !cmapData_.count(font);
    }
    return true;
}

// Tests the ordering of the loaded CMap by prefix, so "Japan1" matches; a font for which no CMap
// was loaded, as with the Identity ones, answers false.
bool PdfExplorer::isJapan(int font) const {
    face(font);
    const auto it = cmapOrderings_.find(font);
    return it != cmapOrderings_.end() && it->second.startsWith(UNICODE_STRING_SIMPLE("Japan"));
}

bool PdfExplorer::isGB(int font) const {
    face(font);
    const auto it = cmapOrderings_.find(font);
    return it != cmapOrderings_.end() && it->second.startsWith(UNICODE_STRING_SIMPLE("GB"));
}

// Goes by the encoding name alone: "EUC-H" and "UniJIS-UCS2-H" match, "90ms-RKSJ-H" does not.
bool PdfExplorer::isJIS(int font) const {
    const FontInfoTD* info = getFontInfo(font);
    if (!info)
        return false;
    const std::string name = encodingName(*info);
    return name == "H" || name == "V" || startsWith(name, "EUC-") || startsWith(name, "UniJIS-");
}

int PdfExplorer::getUnitPerEm(int font) const {
    const FT_Face f = face(font);
    return f ? int(f->units_per_EM) : 0;
}

int PdfExplorer::getAscender(int font) const {
    const FT_Face f = face(font);
    return f ? int(f->ascender) : 0;
}

// In font units and normally negative, as it lies below the baseline.
int PdfExplorer::getDescender(int font) const {
    const FT_Face f = face(font);
    return f ? int(f->descender) : 0;
}

KvoCommon::KVRectT<int> PdfExplorer::getBBox(int font) const {
    const FT_Face f = face(font);
    if (!f)
        return {};
    return {int(f->bbox.xMin), int(f->bbox.yMin), int(f->bbox.xMax), int(f->bbox.yMax)};
}

}  // namespace KvoGraphic
