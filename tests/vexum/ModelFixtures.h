#pragma once
// Records of the workbook model for the reader tests: fonts, cell formats, shared strings, and a
// worksheet with its DIMENSIONS and ROW records around the records under test.
#include <string>
#include <vector>

#include "WorkbookFixtures.h"

namespace vexumtest {

// FONT: height in twips, options, colour index, weight, underline, family, an 8-bit name.
inline BiffBuilder& font(BiffBuilder& b, uint16_t height, const std::string& name, uint16_t options = 0,
                         uint16_t colour = 0x7FFF, uint16_t weight = 400, uint8_t underline = 0, uint8_t family = 0) {
    return b.record(0x0031, ByteBuilder()
                                .le16(height)
                                .le16(options)
                                .le16(colour)
                                .le16(weight)
                                .le16(0)
                                .u8(underline)
                                .u8(family)
                                .u8(0)
                                .u8(0)
                                .u8(uint8_t(name.size()))
                                .u8(0)
                                .text(name));
}

// The fields of an XF record after the font and format indexes.
struct XfFields {
    uint16_t alignment = 0;
    uint16_t indentation = 0;
    uint16_t styles = 0;       // border line styles
    uint16_t sideColours = 0;  // left and right colours, diagonal flags
    uint32_t colours = 0;      // top, bottom, diagonal colour, diagonal style, fill pattern
    uint16_t fill = 0;         // pattern and background colours
};

inline BiffBuilder& xf(BiffBuilder& b, uint16_t font, uint16_t format, const XfFields& f = {}) {
    return b.record(0x00E0, ByteBuilder()
                                .le16(font)
                                .le16(format)
                                .le16(0x0001)
                                .le16(f.alignment)
                                .le16(f.indentation)
                                .le16(f.styles)
                                .le16(f.sideColours)
                                .le32(f.colours)
                                .le16(f.fill));
}

// count XF records without formatting, then the given ones: cell formats 0 .. count-1 are plain.
inline BiffBuilder plainXFs(int count) {
    BiffBuilder b;
    for (int i = 0; i < count; ++i)
        xf(b, 0, 0);
    return b;
}

// ROW: row, columns first .. end-1, height, options, XF word.
inline ByteBuilder rowRecord(uint16_t row, uint16_t firstColumn = 0, uint16_t endColumn = 10, uint16_t height = 255,
                             uint16_t options = 0, uint16_t xfWord = 0) {
    return ByteBuilder().le16(row).le16(firstColumn).le16(endColumn).le16(height).le32(0).le16(options).le16(xfWord);
}

// A worksheet substream: BOF, DIMENSIONS of rows 0 .. rowEnd-1 and columns 0 .. columnEnd-1, a
// ROW record for each of rows, the records, EOF.
inline BiffBuilder worksheet(const BiffBuilder& records, const std::vector<uint16_t>& rows = {0, 1, 2, 3},
                             uint32_t rowEnd = 10, uint16_t columnEnd = 10) {
    BiffBuilder b;
    b.bof(BiffBuilder::kWorksheet).record(0x0200, ByteBuilder().le32(0).le32(rowEnd).le16(0).le16(columnEnd).le16(0));
    for (uint16_t row : rows)
        b.record(0x0208, rowRecord(row));
    return b.append(records).eof();
}

// Reads a workbook of one worksheet after the globals records.
inline void readSheet(ProbeReader& reader, const BiffBuilder& globalsRecords, const BiffBuilder& sheet) {
    read(reader, globals({0}, globalsRecords).append(sheet));
}

inline std::string utf8(const UnicodeString& text) {
    std::string s;
    return text.toUTF8String(s);
}

}  // namespace vexumtest
