/*
 * Finds formats and fonts by index, substituting for an index past the end; an empty table gives
 * null.
 */
#include "KvoGraphic/Vexum/XlsGlobalRecord.h"

namespace KvoGraphicVexum {

namespace {
constexpr unsigned kFallbackXF = 15;
}

const XlsXF* XlsGlobalRecord::findXF(unsigned index) const {
    static const XlsXF kDefaultXF;
    if (xfRecords.empty())
        return nullptr;
    if (index < xfRecords.size())
        return &xfRecords[index];
    // With 20 records, index 30 gets record 15; with 10, index 12 gets the default.
    return kFallbackXF < xfRecords.size() ? &xfRecords[kFallbackXF] : &kDefaultXF;
}

const XlsFont* XlsGlobalRecord::findFont(unsigned index) const {
    if (fonts.empty())
        return nullptr;
    return index < fonts.size() ? &fonts[index] : &fonts[0];
}

}  // namespace KvoGraphicVexum
