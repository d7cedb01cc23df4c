#pragma once
#include "KvoGraphic/Vexum/chart/Resolver.h"

namespace Vexum {

// Gives the chart root one "format" element per distinct "ifmt" of the number formats in use.
class FormatResolver final : public Resolver {
public:
    bool resolve() override {
        adoptOnePerIndex("ifmt");
        return true;
    }
};

}  // namespace Vexum
