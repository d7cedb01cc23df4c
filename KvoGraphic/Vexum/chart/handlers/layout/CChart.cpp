#include "KvoGraphic/Vexum/chart/handlers/layout/CChart.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 16;
// Country words have two letters; a code without a word is written as the default country.
constexpr size_t kCountryWordLength = 2;
constexpr char kDefaultCountry[] = "us";

// A length stored as a 16.16 fixed-point number of points.
KvoCommon::KVLength fixedPointLength(uint32_t value) {
    return KvoCommon::KVLength(static_cast<float>(double(value) * (1.0 / 65536.0)));
}

}  // namespace

CChart::CChart(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "chart") {
    for (const ResolverKey key : {kFontResolver, kSeriesResolver, kFormatResolver})
        context->addTarget(key, this);
    initHandler();
}

bool CChart::parse(const RecordNode::Record& record) {
    const std::string& payload = record.payload;
    if (payload.size() < kMinPayload)
        return false;
    const PayloadReader& in = PayloadReader::getInstance();
    CMultiTypeContainers& attributes = getAttributes();
    attributes.set(fixedPointLength(in.readU32(payload, 0)), "x");
    attributes.set(fixedPointLength(in.readU32(payload, 4)), "y");
    attributes.set(fixedPointLength(in.readU32(payload, 8)), "dx");
    attributes.set(fixedPointLength(in.readU32(payload, 12)), "dy");
    const std::string country = MapValue(getName(), "country", getWorkbook()->getCountryRecord());
    attributes.set(country.size() > kCountryWordLength ? std::string(kDefaultCountry) : country, "country");
    return true;
}

}  // namespace Vexum
