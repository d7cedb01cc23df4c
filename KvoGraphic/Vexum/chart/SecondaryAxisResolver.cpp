#include "KvoGraphic/Vexum/chart/SecondaryAxisResolver.h"

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

bool SecondaryAxisResolver::resolve() {
    if (sources_.size() != 1)
        return true;
    for (CVexumBase* target : targets_) {
        std::string axis;
        target->getAttributes().get(axis, "iax");
        if (axis == "secondary")
            target->setSuppressed();
    }
    return true;
}

}  // namespace Vexum
