#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"
#include "KvoGraphic/Vexum/chart/IResolver.h"

namespace Vexum {

class CVexumBase;

// The keys of the resolvers in a conversion context; resolveAll runs them in this order.
enum ResolverKey : int32_t {
    kFontResolver = 1,
    kSeriesResolver = 2,
    kFormatResolver = 3,
    kShape3DResolver = 4,
    kPieFormatResolver = 5,
    kPieGroupResolver = 6,
    kSecondaryAxisResolver = 7,
};

// What the handlers of one conversion share: the resolvers, made by the first handler that
// registers under their key, and a store of document-wide values ("mergepattern").
class ConversionContext {
public:
    // The resolver under key, made of the key's kind when the context has none yet.
    IResolver& getResolver(ResolverKey key);
    void addTarget(ResolverKey key, CVexumBase* handler) { getResolver(key).addTarget(handler); }
    void addSource(ResolverKey key, CVexumBase* handler) { getResolver(key).addSource(handler); }

    // Runs every resolver once, in ascending key order; a resolver made while an earlier one runs
    // is run in the same walk. True.
    bool resolveAll();

    const std::map<int32_t, std::unique_ptr<IResolver>>& getResolvers() const { return resolvers_; }
    CMultiTypeContainers& getStore() { return store_; }

private:
    CMultiTypeContainers store_;
    std::map<int32_t, std::unique_ptr<IResolver>> resolvers_;  // destroyed before the store
};

}  // namespace Vexum
