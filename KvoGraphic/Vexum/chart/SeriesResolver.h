#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Gives the chart root the "series" element of each series format, in the order of the series
// records: the default rule.
class SeriesResolver final : public Resolver {};

}  // namespace Vexum
