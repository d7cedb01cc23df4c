/*
 * Suppresses all registered targets when no source was registered; otherwise leaves them alone.
 */
#include "KvoGraphic/Vexum/Shape3DResolver.h"

#include "KvoGraphic/Vexum/CVexumBase.h"

namespace Vexum {

bool Shape3DResolver::resolve() {
    if (sources_.empty())
        for (CVexumBase* target : targets_)
            target->setSuppressed();
    return true;
}

}  // namespace Vexum
