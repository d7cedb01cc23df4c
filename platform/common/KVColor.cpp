/*
 * Makes colours from names, Windows colour words or hex text, and writes them back as text. Every
 * way in leaves at most 24 bits in the number, which toString relies on for its fixed buffer.
 * Equality covers the name too, so a colour named "red" differs from one made from 0xFF0000.
 */
#include "common/KVColor.h"

#include <cstdio>
#include <unicode/uchar.h>

#include "common/KVNameTable.h"
#include "common/KVTextChars.h"

namespace KvoCommon {

namespace {

struct NamedColor {
    const char16_t* name;
    uint32_t rgb;
};

// The sixteen basic colour keywords of HTML and CSS.
constexpr NamedColor kNamedColors[] = {
    {u"black", 0x000000}, {u"silver", 0xC0C0C0}, {u"gray", 0x808080},   {u"white", 0xFFFFFF},
    {u"maroon", 0x800000}, {u"red", 0xFF0000},   {u"purple", 0x800080}, {u"fuchsia", 0xFF00FF},
    {u"green", 0x008000}, {u"lime", 0x00FF00},   {u"olive", 0x808000},  {u"yellow", 0xFFFF00},
    {u"navy", 0x000080},  {u"blue", 0x0000FF},   {u"teal", 0x008080},   {u"aqua", 0x00FFFF},
};

}  // namespace

KVColor::KVColor(const KVName& name) : name_(name) {
    const UnicodeString text = name.toString();
    for (const NamedColor& c : kNamedColors) {
        // Letter case is ignored for the lookup only: "Red" gives 0xFF0000, and the name keeps its
        // spelling.
        if (text.caseCompare(UnicodeString(c.name), U_FOLD_CASE_DEFAULT) == 0) {
            rgb_ = c.rgb;
            return;
        }
    }
}

KVColor KVColor::fromBGR(uint32_t bgr) {
    // Red and blue change places and green stays: 0x00112233 becomes 0x332211.
    return KVColor(((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu));
}

std::optional<KVColor> KVColor::fromHex(const UnicodeString& text) {
    if (text.length() != 7 || text[0] != u'#')
        return std::nullopt;
    uint32_t rgb = 0;
    for (int32_t i = 1; i < 7; ++i) {
        const int d = hexDigitValue(text[i]);
        if (d < 0)
            return std::nullopt;
        // Each digit pushes the earlier ones up four bits, so "#FF8000" ends as 0xFF8000.
        rgb = (rgb << 4) | static_cast<uint32_t>(d);
    }
    return KVColor(rgb);
}

UnicodeString KVColor::toString(bool useName) const {
    if (useName && !name_.isEmpty())
        return name_.toString();
    // Exactly "#", six digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb_));
    return UnicodeString(text, -1, US_INV);
}

}  // namespace KvoCommon
