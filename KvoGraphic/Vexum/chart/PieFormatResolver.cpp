#include "KvoGraphic/Vexum/chart/PieFormatResolver.h"

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

bool PieFormatResolver::resolve() {
    if (!sources_.empty())
        return true;
    for (CVexumBase* target : targets_) {
        // A target without "percent" (its record was too short) counts as 0.
        unsigned short percent = 0;
        target->getAttributes().tryGet(percent, "percent");
        if (percent == 0)
            target->setSuppressed();
    }
    return true;
}

}  // namespace Vexum
