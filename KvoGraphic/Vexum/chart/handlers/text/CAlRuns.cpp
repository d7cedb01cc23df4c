#include "KvoGraphic/Vexum/chart/handlers/text/CAlRuns.h"

#include <algorithm>
#include <string>

#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"

namespace Vexum {

namespace {

// The number of runs, as the record gives it.
constexpr RecordFields::Field kCount[] = {{"cruns", RecordFields::kU16, 0}};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CAlRuns, "alruns")

bool CAlRuns::parse(const RecordNode::Record& record) {
    if (!RecordFields::read(*this, record, 2, kCount))
        return false;
    const std::string_view payload = record.payload;
    const PayloadReader& in = PayloadReader::getInstance();
    const uint16_t count = in.readU16(payload, 0);
    // The fields of the runs the count announces and the payload holds whole (4 bytes each: the
    // character position, then the font index). A font index gets one record-less "fontx" per
    // chart: the font resolver makes one "font" element per index anyway.
    const size_t runs = std::min<size_t>(count, (std::min(payload.size(), kMaxAlRunsBytes) - 2) / 4);
    std::string text;
    for (size_t run = 0; run < runs; ++run) {
        const auto offset = static_cast<int16_t>(2 + 4 * run);
        const uint16_t font = in.readU16(payload, int16_t(offset + 2));
        if (run > 0)
            text += ' ';
        text += std::to_string(in.readU16(payload, offset)) + ' ' + std::to_string(font);
        if (getContext()->claimRunFont(font)) {
            runFonts_.push_back(std::make_unique<CFontX>(getWorkbook(), getContext()));
            runFonts_.back()->setIfont(font);
        }
    }
    getAttributes().set(text, "rgwruns");
    return true;
}

}  // namespace Vexum
