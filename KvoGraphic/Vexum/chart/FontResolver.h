#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Gives the chart root one "font" element per distinct "ifont" of the fonts in use.
class FontResolver final : public Resolver {
public:
    bool resolve() override {
        adoptOnePerIndex("ifont");
        return true;
    }
};

}  // namespace Vexum
