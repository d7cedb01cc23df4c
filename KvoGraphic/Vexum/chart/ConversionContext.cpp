#include "KvoGraphic/Vexum/chart/ConversionContext.h"

#include "KvoGraphic/Vexum/chart/FontResolver.h"
#include "KvoGraphic/Vexum/chart/FormatResolver.h"
#include "KvoGraphic/Vexum/chart/PieFormatResolver.h"
#include "KvoGraphic/Vexum/chart/PieGroupResolver.h"
#include "KvoGraphic/Vexum/chart/SecondaryAxisResolver.h"
#include "KvoGraphic/Vexum/chart/SeriesResolver.h"
#include "KvoGraphic/Vexum/chart/Shape3DResolver.h"

namespace Vexum {

namespace {

template <class Kind>
std::unique_ptr<IResolver> make() {
    return std::make_unique<Kind>();
}

// The kind of each key, indexed by the key.
constexpr std::unique_ptr<IResolver> (*kKinds[])() = {
    nullptr,           make<FontResolver>,      make<SeriesResolver>,   make<FormatResolver>,
    make<Shape3DResolver>, make<PieFormatResolver>, make<PieGroupResolver>, make<SecondaryAxisResolver>,
};

}  // namespace

IResolver& ConversionContext::getResolver(ResolverKey key) {
    if (IResolver* known = byKey_[key])
        return *known;
    std::unique_ptr<IResolver>& resolver = resolvers_[key];
    if (!resolver)
        resolver = kKinds[key]();
    byKey_[key] = resolver.get();
    return *resolver;
}

bool ConversionContext::resolveAll() {
    // Map iterators stay valid while entries are added, so a resolver made by an earlier one's
    // rule under a larger key is reached by this walk.
    for (auto it = resolvers_.begin(); it != resolvers_.end(); ++it)
        it->second->resolve();
    return true;
}

}  // namespace Vexum
