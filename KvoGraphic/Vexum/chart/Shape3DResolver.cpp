/*
 * One registered source keeps all targets; with none, each target is suppressed, whatever its
 * attributes.
 */
#include "KvoGraphic/Vexum/chart/Shape3DResolver.h"

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

bool Shape3DResolver::resolve() {
    if (sources_.empty())
        for (CVexumBase* target : targets_)
            target->setSuppressed();
    return true;
}

}  // namespace Vexum
