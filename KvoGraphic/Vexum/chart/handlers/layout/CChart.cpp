#include "KvoGraphic/Vexum/chart/handlers/layout/CChart.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kMinPayload = 16;
// Country words have two letters; a code without a word is written as the default country.
constexpr size_t kCountryWordLength = 2;
constexpr char kDefaultCountry[] = "us";

using F = RecordFields;

// The position and size, 16.16 fixed-point numbers of points.
constexpr RecordFields::Field kFields[] = {
    {"x", F::kFixedLength, 0},
    {"y", F::kFixedLength, 4},
    {"dx", F::kFixedLength, 8},
    {"dy", F::kFixedLength, 12},
};

}  // namespace

CChart::CChart(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context)
    : CVexumBase(&record, workbook, context, "chart") {
    for (const ResolverKey key : {kFontResolver, kSeriesResolver, kFormatResolver})
        context->addTarget(key, this);
    initHandler();
}

bool CChart::parse(const RecordNode::Record& record) {
    if (!RecordFields::read(*this, record, kMinPayload, kFields))
        return false;
    const std::string country = MapValue(getName(), "country", getWorkbook()->getCountryRecord());
    getAttributes().set(country.size() > kCountryWordLength ? std::string(kDefaultCountry) : country, "country");
    return true;
}

}  // namespace Vexum
