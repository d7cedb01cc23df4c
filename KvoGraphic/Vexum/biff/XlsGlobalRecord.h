#pragma once
#include <cstdint>
#include <map>
#include <unicode/unistr.h>
#include <vector>

#include "KvoGraphic/Vexum/biff/SST.h"
#include "KvoGraphic/Vexum/biff/XlsFont.h"
#include "KvoGraphic/Vexum/biff/XlsFormatMap.h"
#include "KvoGraphic/Vexum/biff/XlsSheet.h"
#include "KvoGraphic/Vexum/biff/XlsXF.h"
#include "common/KVColor.h"
#include "common/KVLength.h"

namespace KvoGraphicVexum {

// The workbook globals: what the globals substream says of the whole workbook.
class KVO_EXPORT XlsGlobalRecord {
public:
    // The palette starts as the default palette.
    XlsGlobalRecord() { XlsDefaultPalette(); }

    // Replaces the palette by the 8 fixed colours and the 56 default colours of indexes 8 to 63.
    void XlsDefaultPalette();
    // Replaces the palette by the 8 fixed colours; colour indexes from 8 on follow them.
    void resetPaletteToFixedColours();

    // Stores a number format, replacing any entry with the same index.
    void insertFormat(int index, const icu::UnicodeString& format) { numberFormats[index] = format; }

    // XF record index; record 15 for an index at or past the table, or a default record when the
    // table holds no record 15; null when there are no XF records. Inline: every cell's display
    // text looks its XF and font up.
    const XlsXF* findXF(unsigned index) const {
        if (index < xfRecords.size())
            return &xfRecords[index];
        if (xfRecords.empty())
            return nullptr;
        return kFallbackXF < xfRecords.size() ? &xfRecords[kFallbackXF] : &kDefaultXF;
    }
    // Font index; font 0 for an index at or past the table; null when there are no fonts.
    const XlsFont* findFont(unsigned index) const {
        if (index < fonts.size())
            return &fonts[index];
        return fonts.empty() ? nullptr : &fonts[0];
    }

    uint32_t getFontCount() const { return uint32_t(fonts.size()); }
    uint32_t getXFCount() const { return uint32_t(xfRecords.size()); }
    uint32_t getBoundSheetCount() const { return uint32_t(sheets.size()); }

    uint16_t hideObjects = 2;                              // HIDEOBJ
    uint16_t date1904 = 0;                                 // DATEMODE: 1 when the record says 1; 1900 without it
    std::vector<XlsFont> fonts;                            // vector index = BIFF font index
    XlsFormatMap numberFormats;                            // FORMAT over the built-in formats
    std::vector<XlsXF> xfRecords;                          // XF
    std::vector<XlsSheet> sheets;                          // BOUNDSHEET, in stream order
    uint16_t country = 0;                                  // COUNTRY
    std::vector<KvoCommon::KVRectT<int32_t>> printAreas;   // right and bottom exclusive
    std::vector<uint16_t> printAreaSheets;                 // first, last sheet per print area
    std::vector<SST> sharedStrings;                        // SST
    std::vector<KvoCommon::KVColor> palette;               // PALETTE over the default palette

private:
    static constexpr unsigned kFallbackXF = 15;
    static inline const XlsXF kDefaultXF{};
};

}  // namespace KvoGraphicVexum
