#include "KvoGraphic/Vexum/chart/Resolver.h"

#include <algorithm>
#include <tuple>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

namespace {

// Room made at a resolver's first handler of a kind: a chart registers a few dozen at most, so the
// list rarely grows again.
constexpr size_t kFirstHandlers = 16;

template <class Handlers>
void append(Handlers& handlers, CVexumBase* handler) {
    if (!handler)
        return;
    if (handlers.empty())
        handlers.reserve(kFirstHandlers);
    handlers.push_back(handler);
}

}  // namespace

bool Resolver::addTarget(CVexumBase* handler) {
    append(targets_, handler);
    return true;
}

bool Resolver::addSource(CVexumBase* handler) {
    append(sources_, handler);
    return true;
}

bool Resolver::resolve() {
    for (size_t i = 0; i < sources_.size(); ++i)
        adoptFrom(*sources_[i]);
    return true;
}

void Resolver::adoptFrom(CVexumBase& source) {
    for (size_t i = 0; i < targets_.size(); ++i)
        targets_[i]->addChild(source.trigger());
}

void Resolver::adoptOnePerIndex(std::string_view attribute) {
    // The sources that carry the attribute, by value and then in registration order; the first of
    // each value adopts.
    struct Carrier {
        unsigned short value;
        size_t order;
        CVexumBase* source;
    };
    std::vector<Carrier, ConversionAllocator<Carrier>> carriers;
    carriers.reserve(sources_.size());
    for (size_t i = 0; i < sources_.size(); ++i) {
        unsigned short index = 0;
        if (sources_[i]->getAttributes().tryGet(index, attribute))
            carriers.push_back({index, i, sources_[i]});
    }
    std::sort(carriers.begin(), carriers.end(),
              [](const Carrier& a, const Carrier& b) { return std::tie(a.value, a.order) < std::tie(b.value, b.order); });
    for (size_t i = 0; i < carriers.size(); ++i)
        if (i == 0 || carriers[i].value != carriers[i - 1].value)
            adoptFrom(*carriers[i].source);
}

}  // namespace Vexum
