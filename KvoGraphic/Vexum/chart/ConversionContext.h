#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"
#include "KvoGraphic/Vexum/chart/IResolver.h"
#include "KvoGraphic/Vexum/chart/VexumLimits.h"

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
// registers under their key, a store of document-wide values ("mergepattern"), and the budgets
// that bound what one chart's data may make.
class ConversionContext {
public:
    // The resolver under key, made of the key's kind when the context has none yet.
    IResolver& getResolver(ResolverKey key);
    void addTarget(ResolverKey key, CVexumBase* handler) { getResolver(key).addTarget(handler); }
    void addSource(ResolverKey key, CVexumBase* handler) { getResolver(key).addSource(handler); }

    // Runs every resolver once, in ascending key order; a resolver made while an earlier one runs
    // is run in the same walk. True.
    bool resolveAll();

    using Resolvers = std::map<int32_t, std::unique_ptr<IResolver>, std::less<int32_t>,
                               ConversionAllocator<std::pair<const int32_t, std::unique_ptr<IResolver>>>>;
    const Resolvers& getResolvers() const { return resolvers_; }
    CMultiTypeContainers& getStore() { return store_; }

    // True the first time a font index of a rich-text run is claimed in this conversion.
    bool claimRunFont(uint16_t index) { return runFonts_.insert(index).second; }

    // The series data cells that the chart may still read from worksheet ranges or take from its
    // cached values, all series and kinds together.
    int32_t getDataCellsLeft() const { return dataCellsLeft_; }
    // Takes one data cell of the chart's budget; false when none is left.
    bool takeDataCell() {
        if (dataCellsLeft_ == 0)
            return false;
        --dataCellsLeft_;
        return true;
    }
    // The UTF-16 units that merged category labels of the chart may still add.
    int64_t& getMergedTextLeft() { return mergedTextLeft_; }

private:
    CMultiTypeContainers store_;
    std::set<uint16_t> runFonts_;
    int32_t dataCellsLeft_ = kMaxSeriesDataEntries;
    int64_t mergedTextLeft_ = kMaxMergedLabelText;
    Resolvers resolvers_;  // destroyed before the store
    // The resolvers by key, found without a search of the map.
    std::array<IResolver*, kSecondaryAxisResolver + 1> byKey_{};
};

}  // namespace Vexum
