#pragma once
#include <cstdint>
#include <string>

#include "KvoGraphic/Vexum/chart/handlers/series/CTArea3D.h"

namespace Vexum {

class ConversionContext;

// Chooses how the category labels of a series are merged from the shapes of its category and
// value areas: "rowmergepattern" (one label per column, from the rows of the category area),
// "colmergepattern" (one per row, from the columns) or "nomergepattern" (no category range).
class MergePatternChooser {
public:
    static constexpr char kRowMerge[] = "rowmergepattern";
    static constexpr char kColumnMerge[] = "colmergepattern";
    static constexpr char kNoMerge[] = "nomergepattern";

    // Chooses the pattern, stores it under "mergepattern" in the context's store (over an earlier
    // one) and returns it.
    static std::string chooseMergePattern(const std::string& categoryTokens, const std::string& valueTokens,
                                          ConversionContext* context);

private:
    MergePatternChooser(const std::string& categoryTokens, const std::string& valueTokens,
                        ConversionContext* context);
    bool rowTest() const;

    CTArea3D categoryArea_;
    CTArea3D valueArea_;
    ConversionContext* context_;
    int32_t cellCount_;
    bool hasCategories_;
};

}  // namespace Vexum
