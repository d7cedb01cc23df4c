#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Collects the series elements and the pie groups; its rule does nothing.
class PieGroupResolver final : public Resolver {
public:
    bool resolve() override { return true; }
};

}  // namespace Vexum
