#pragma once
#include "KvoGraphic/Vexum/chart/ConversionArena.h"

namespace Vexum {

class CVexumBase;

// A rule that ties handlers of one conversion together once the handler tree is built: targets
// receive or lose something, sources provide it. A resolver never owns its handlers.
class IResolver {
public:
    virtual ~IResolver() = default;
    // A conversion makes a few of them: they take the conversion's memory.
    VEXUM_CONVERSION_ALLOCATION
    virtual bool addTarget(CVexumBase* handler) = 0;
    virtual bool addSource(CVexumBase* handler) = 0;
    virtual bool resolve() = 0;
};

}  // namespace Vexum
