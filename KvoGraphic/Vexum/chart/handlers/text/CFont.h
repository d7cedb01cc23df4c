#pragma once
#include <cstdint>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// "font": one font of the workbook that a text or axis of the chart uses, without a record; the
// font resolver gives the chart root one per font index in use.
class CFont final : public CVexumBase {
public:
    CFont() : CVexumBase("font") {}

    // Stores the index and the attributes of the workbook's font of that index (font 0 for an
    // index past the font table). A workbook without fonts gives the index alone.
    void fill(uint16_t ifont, const KvoGraphicVexum::BiffRecord& workbook);
};

}  // namespace Vexum
