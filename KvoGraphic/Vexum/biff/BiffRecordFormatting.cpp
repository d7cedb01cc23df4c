// The formatting half of the globals: FONT, FORMAT over the built-in number formats, XF and
// PALETTE, and the font attributes handed out as common-library values.
#include <algorithm>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/biff/XlsRecordType.h"
#include "common/KVNameTable.h"

namespace KvoGraphicVexum {

namespace {

// Fonts 0 to 3 are followed by font 5: BIFF never numbers a font 4.
constexpr size_t kFontsBeforeGap = 4;
constexpr uint16_t kMaxFontWeight = 900;

struct BuiltInFormat {
    int index;
    const char16_t* format;
};

// The number formats that exist without a FORMAT record.
constexpr BuiltInFormat kBuiltInFormats[] = {
    {5, uR"("\"#,##0;"\"\-#,##0)"},
    {6, uR"("\"#,##0;[Red]"\"\-#,##0)"},
    {7, uR"("\"#,##0.00;"\"\-#,##0.00)"},
    {8, uR"("\"#,##0.00;[Red]"\"\-#,##0.00)"},
    {42, uR"(_ "\"* #,##0_ ;_ "\"* \-#,##0_ ;_ "\"* "-"_ ;_ @_ )"},
    {41, uR"(_ * #,##0_ ;_ * \-#,##0_ ;_ * "-"_ ;_ @_ )"},
    {44, uR"(_ "\"* #,##0.00_ ;_ "\"* \-#,##0.00_ ;_ "\"* "-"??_ ;_ @_ )"},
    {43, uR"(_ * #,##0.00_ ;_ * \-#,##0.00_ ;_ * "-"??_ ;_ @_ )"},
    {23, uR"(\$#,##0_);\(\$#,##0\))"},
    {24, uR"(\$#,##0_);[Red]\(\$#,##0\))"},
    {25, uR"(\$#,##0.00_);\(\$#,##0.00\))"},
    {26, uR"(\$#,##0.00_);[Red]\(\$#,##0.00\))"},
    {0, u"General"},
    {1, u"0"},
    {2, u"0.00"},
    {3, u"#,##0"},
    {4, u"#,##0.00"},
    {9, u"0%"},
    {10, u"0.00%"},
    {11, u"0.00E+00"},
    {12, uR"(#\ ?/?)"},
    {13, uR"(#\ ??/??)"},
    {14, u"yyyy/m/d"},
    {15, uR"(d\-mmm\-yy)"},
    {16, uR"(d\-mmm)"},
    {17, uR"(mmm\-yy)"},
    {18, uR"(h:mm\ AM/PM)"},
    {19, uR"(h:mm:ss\ AM/PM)"},
    {20, u"h:mm"},
    {21, u"h:mm:ss"},
    {22, uR"(yyyy/m/d\ h:mm)"},
    {30, u"m/d/yy"},
    {31, u"yyyy\"\u5E74\"m\"\u6708\"d\"\u65E5\""},
    {32, u"h\"\u6642\"mm\"\u5206\""},
    {33, u"h\"\u6642\"mm\"\u5206\"ss\"\u79D2\""},
    {37, uR"(#,##0;\-#,##0)"},
    {38, uR"(#,##0;[Red]\-#,##0)"},
    {39, uR"(#,##0.00;\-#,##0.00)"},
    {40, uR"(#,##0.00;[Red]\-#,##0.00)"},
    {45, u"mm:ss"},
    {46, u"[h]:mm:ss"},
    {47, u"mm:ss.0"},
    {48, u"##0.0E+0"},
    {49, u"@"},
    {55, u"yyyy\"\u5E74\"m\"\u6708\""},
    {56, u"m\"\u6708\"d\"\u65E5\""},
    {57, uR"(ge\.m\.d)"},
    {58, u"ggge\"\u5E74\"m\"\u6708\"d\"\u65E5\""},
};

// Horizontal alignment codes by the XF's alignment bits 0-2; 6 (centre across the selection)
// also counts as formatting of the cell's own.
constexpr uint16_t kHorizontalCodes[] = {0x0080, 0x0010, 0x0020, 0x0040, 0x0110, 0x0210, 0x0420, 0x0220};
constexpr uint16_t kCentreAcrossSelection = 6;
constexpr uint16_t kWrapCode = 0x0200;
// Vertical alignment codes by the XF's alignment bits 4-6.
constexpr uint16_t kVerticalCodes[] = {0x0001, 0x0002, 0x0004, 0x0202, 0x0202, 0, 0, 0};

uint16_t bits(uint32_t value, unsigned first, unsigned count) {
    return uint16_t((value >> first) & ((1u << count) - 1));
}

}  // namespace

int BiffRecord::GetFont() {
    if (!holds(16))
        return skipWith(kStatusContinue);
    XlsFont font;
    font.height = record_.GetWord(kData);
    font.options = record_.GetWord(kData + 2);
    font.colorIndex = record_.GetWord(kData + 4);
    font.weight = record_.GetWord(kData + 6);
    font.escapement = record_.GetWord(kData + 8);
    font.underline = record_.GetByte(kData + 10);
    font.family = record_.GetByte(kData + 11);
    font.charset = record_.GetByte(kData + 12);
    font.name = string8At(14);
    globals_.fonts.push_back(font);
    if (globals_.fonts.size() == kFontsBeforeGap)
        globals_.fonts.push_back(font);
    return skipWith(kStatusContinue);
}

int BiffRecord::GetFormat() {
    if (holds(5))
        globals_.insertFormat(record_.GetWord(kData), string16At(2));
    return skipWith(kStatusContinue);
}

void BiffRecord::SetBuiltInFormat() {
    for (const BuiltInFormat& builtIn : kBuiltInFormats)
        globals_.insertFormat(builtIn.index, UnicodeString(builtIn.format));
}

int BiffRecord::GetXF() {
    if (!holds(20))
        return skipWith(kStatusContinue);
    XlsXF xf;
    xf.fontIndex = record_.GetWord(kData);
    xf.formatIndex = record_.GetWord(kData + 2);
    xf.locked = bits(record_.GetWord(kData + 4), 1, 1);

    const uint16_t alignment = record_.GetWord(kData + 6);
    const uint16_t horizontal = bits(alignment, 0, 3);
    xf.horizontalAlign = kHorizontalCodes[horizontal];
    xf.wrap = bits(alignment, 3, 1);
    if (xf.wrap)
        xf.horizontalAlign |= kWrapCode;
    xf.verticalAlign = kVerticalCodes[bits(alignment, 4, 3)];
    xf.justifyLastLine = bits(alignment, 7, 1);
    xf.rotation = bits(alignment, 8, 8);

    const uint16_t indentation = record_.GetWord(kData + 8);
    xf.indent = bits(indentation, 0, 4);
    xf.shrinkToFit = bits(indentation, 4, 1);

    const uint16_t styles = record_.GetWord(kData + 10);
    xf.leftStyle = bits(styles, 0, 4);
    xf.rightStyle = bits(styles, 4, 4);
    xf.topStyle = bits(styles, 8, 4);
    xf.bottomStyle = bits(styles, 12, 4);

    const uint16_t sideColours = record_.GetWord(kData + 12);
    xf.leftColor = bits(sideColours, 0, 7);
    xf.rightColor = bits(sideColours, 7, 7);
    xf.diagonalFlags = bits(sideColours, 14, 2);

    const uint32_t colours = record_.GetDword(kData + 14);
    xf.topColor = bits(colours, 0, 7);
    xf.bottomColor = bits(colours, 7, 7);
    xf.diagonalColor = bits(colours, 14, 7);
    xf.diagonalStyle = bits(colours, 21, 4);
    xf.fillPattern = bits(colours, 26, 6);

    const uint16_t fill = record_.GetWord(kData + 18);
    xf.patternColor = bits(fill, 0, 7);
    xf.backgroundColor = bits(fill, 7, 7);

    xf.hasFormatting =
        horizontal == kCentreAcrossSelection || styles != 0 || xf.diagonalStyle != 0 || xf.fillPattern != 0;
    globals_.xfRecords.push_back(xf);
    return skipWith(kStatusContinue);
}

int BiffRecord::GetPalette() {
    if (!holds(2))
        return skipWith(kStatusContinue);
    const uint32_t count = entriesHeld(4);  // red, green, blue, reserved
    globals_.resetPaletteToFixedColours();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = kData + 2 + 4 * i;
        globals_.palette.emplace_back(uint32_t(record_.GetByte(at)) << 16 | uint32_t(record_.GetByte(at + 1)) << 8 |
                                      record_.GetByte(at + 2));
    }
    return skipWith(kStatusContinue);
}

// Font attributes.

const XlsFont& BiffRecord::fontOrDefault(uint16_t index) const {
    static const XlsFont kDefaultFont;
    const XlsFont* font = globals_.findFont(index);
    return font ? *font : kDefaultFont;
}

UnicodeString BiffRecord::getXFFontName(uint16_t index) const {
    const XlsFont& font = fontOrDefault(index);
    UnicodeString name = font.name;
    static constexpr int32_t kFamilyNames[] = {KvoCommon::KV_NAME_SERIF, KvoCommon::KV_NAME_SANS_SERIF,
                                               KvoCommon::KV_NAME_SANS_SERIF, KvoCommon::KV_NAME_CURSIVE};
    if (font.family >= 1 && font.family <= 4)
        name.append(u',').append(KvoCommon::KVNameTable::getSharedNameString(kFamilyNames[font.family - 1]));
    return name.append(u',').append(KvoCommon::KVNameTable::getSharedNameString(KvoCommon::KV_NAME_SERIF));
}

KvoCommon::KVLength BiffRecord::getXFFontSize(uint16_t index) const {
    return KvoCommon::KVLength(float(fontOrDefault(index).height * 0.05));
}

int BiffRecord::getXFFontWeight(uint16_t index) const { return std::min(fontOrDefault(index).weight, kMaxFontWeight); }

KvoCommon::KVName BiffRecord::getXFFontStyle(uint16_t index) const {
    return KvoCommon::KVName((fontOrDefault(index).options & 0x02) ? KvoCommon::KV_NAME_ITALIC
                                                                   : KvoCommon::KV_NAME_NORMAL);
}

KvoCommon::KVColor BiffRecord::getXFFontColor(uint16_t index) const {
    return getPaletteRGB(fontOrDefault(index).colorIndex);
}

int BiffRecord::getXFFontStrike(uint16_t index) const { return fontOrDefault(index).options & 0x08; }

uint16_t BiffRecord::getXFFontUnderline(uint16_t index) const { return fontOrDefault(index).underline; }

}  // namespace KvoGraphicVexum
