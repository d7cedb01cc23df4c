#include "KvoGraphic/Vexum/chart/PieFormatResolver.h"

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

bool PieFormatResolver::resolve() {
    if (!sources_.empty())
        return true;
    for (CVexumBase* target : targets_) {
        unsigned short percent = 0;
        target->getAttributes().get(percent, "percent");
        if (percent == 0)
            target->setSuppressed();
    }
    return true;
}

}  // namespace Vexum
