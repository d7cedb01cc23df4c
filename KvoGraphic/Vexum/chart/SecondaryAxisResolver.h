#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Suppresses the secondary axis group of a chart with exactly one series.
class SecondaryAxisResolver final : public Resolver {
public:
    bool resolve() override;
};

}  // namespace Vexum
