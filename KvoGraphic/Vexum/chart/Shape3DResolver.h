#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Suppresses every 3-D bar shape when the chart has no 3-D view.
class Shape3DResolver final : public Resolver {
public:
    bool resolve() override;
};

}  // namespace Vexum
