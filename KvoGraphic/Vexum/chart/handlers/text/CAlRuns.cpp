#include "KvoGraphic/Vexum/chart/handlers/text/CAlRuns.h"

#include <algorithm>
#include <string>

#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"

namespace Vexum {

CAlRuns::CAlRuns(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "alruns") {
    initHandler();
}

bool CAlRuns::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < 2)
        return false;
    const PayloadReader& in = PayloadReader::getInstance();
    getAttributes().set(static_cast<unsigned short>(in.readU16(payload, 0)), "cruns");
    // Every whole 16-bit field after the count, in order; an odd last byte is no field. The
    // fields at offsets divisible by 4 are the runs' font indexes.
    const size_t end = std::min(payload.size(), kMaxAlRunsBytes);
    std::string runs;
    for (size_t offset = 2; offset + 2 <= end; offset += 2) {
        const uint16_t value = in.readU16(payload, static_cast<int16_t>(offset));
        if (offset > 2)
            runs += ' ';
        runs += std::to_string(value);
        if (offset % 4 == 0) {
            runFonts_.push_back(std::make_unique<CFontX>(getWorkbook(), getContext()));
            runFonts_.back()->setIfont(value);
        }
    }
    getAttributes().set(runs, "rgwruns");
    return true;
}

}  // namespace Vexum
