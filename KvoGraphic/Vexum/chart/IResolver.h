#pragma once
#include "common/KVBlockPool.h"

namespace Vexum {

class CVexumBase;

// A rule that ties handlers of one conversion together once the handler tree is built: targets
// receive or lose something, sources provide it. A resolver never owns its handlers.
class IResolver {
public:
    virtual ~IResolver() = default;
    // A conversion makes a few of them: they take pooled memory.
    KVO_POOLED_ALLOCATION
    virtual bool addTarget(CVexumBase* handler) = 0;
    virtual bool addSource(CVexumBase* handler) = 0;
    virtual bool resolve() = 0;
};

}  // namespace Vexum
