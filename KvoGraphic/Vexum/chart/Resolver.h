#pragma once
#include <string_view>
#include <vector>

#include "KvoGraphic/Vexum/chart/IResolver.h"
#include "KvoGraphic/Vexum/chart/ConversionArena.h"

namespace Vexum {

// A resolver with its targets and sources in registration order. The default rule: for each
// source, each target adopts the element that the source's trigger makes.
class Resolver : public IResolver {
public:
    // A null handler is ignored; always true.
    bool addTarget(CVexumBase* handler) override;
    bool addSource(CVexumBase* handler) override;
    bool resolve() override;

protected:
    // Each target adopts the element that source's trigger makes.
    void adoptFrom(CVexumBase& source);
    // One element per distinct value of the sources' unsigned short attribute, in ascending order
    // of the value, made by the first source that carried it. A source without the attribute (its
    // record was too short to give it) makes none.
    void adoptOnePerIndex(std::string_view attribute);

    // Elements made while a rule runs may register more handlers, so the lists are walked by index.
    using Handlers = std::vector<CVexumBase*, ConversionAllocator<CVexumBase*>>;
    Handlers targets_;
    Handlers sources_;
};

}  // namespace Vexum
