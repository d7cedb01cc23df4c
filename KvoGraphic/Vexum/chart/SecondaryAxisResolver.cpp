#include "KvoGraphic/Vexum/chart/SecondaryAxisResolver.h"

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

bool SecondaryAxisResolver::resolve() {
    if (sources_.size() != 1)
        return true;
    for (CVexumBase* target : targets_) {
        // A target without "iax" (its record was too short) is not a secondary axis.
        std::string axis;
        target->getAttributes().tryGet(axis, "iax");
        if (axis == "secondary")
            target->setSuppressed();
    }
    return true;
}

}  // namespace Vexum
