#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Suppresses the pie formats of "percent" 0 when the chart has no pie and no bar-of-pie group.
class PieFormatResolver final : public Resolver {
public:
    bool resolve() override;
};

}  // namespace Vexum
