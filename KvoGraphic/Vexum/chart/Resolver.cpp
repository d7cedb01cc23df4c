#include "KvoGraphic/Vexum/chart/Resolver.h"

#include <map>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

namespace {

// Room made at a resolver's first handler of a kind: a chart registers a few dozen at most, so the
// list rarely grows again.
constexpr size_t kFirstHandlers = 16;

void append(std::vector<CVexumBase*>& handlers, CVexumBase* handler) {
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

void Resolver::adoptOnePerIndex(const std::string& attribute) {
    std::map<unsigned short, CVexumBase*> firstSource;
    for (size_t i = 0; i < sources_.size(); ++i) {
        unsigned short index = 0;
        if (sources_[i]->getAttributes().tryGet(index, attribute))
            firstSource.emplace(index, sources_[i]);
    }
    for (const auto& [index, source] : firstSource)
        adoptFrom(*source);
}

}  // namespace Vexum
