/*
 * Compares the shapes of a series' category and value areas to choose how its labels are merged.
 * The constructor decodes both token strings, rowTest decides for or against a row merge, and
 * chooseMergePattern stores and returns the result.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/MergePatternChooser.h"

#include "KvoGraphic/Vexum/chart/ConversionContext.h"

namespace Vexum {

MergePatternChooser::MergePatternChooser(const std::string& categoryTokens, const std::string& valueTokens,
                                         ConversionContext* context)
    : categoryArea_(categoryTokens),
      valueArea_(valueTokens),
      context_(context),
      // Reversed bounds wrap, as the 32-bit count of the file format's readers does.
      cellCount_(static_cast<int32_t>((valueArea_.lastColumn - valueArea_.firstColumn + 1) *
                                      (valueArea_.lastRow - valueArea_.firstRow + 1))),
      hasCategories_(!categoryTokens.empty()) {}

// Several values in one row need categories spanning more than one column: values in row 1 and
// categories in row 0, both over columns 1 to 4, give a row merge. A single value gives one unless
// the categories lie in that value's row alone. Empty value tokens decode to all zeros and count
// as one cell.
bool MergePatternChooser::rowTest() const {
    if (!hasCategories_)
        return false;
    const bool valuesOneRow = valueArea_.firstRow == valueArea_.lastRow;
    if (cellCount_ > 1)
        return valuesOneRow && categoryArea_.firstColumn != categoryArea_.lastColumn;
    if (cellCount_ == 1)
        return !(valuesOneRow && categoryArea_.firstRow == categoryArea_.lastRow &&
                 categoryArea_.firstRow == valueArea_.firstRow);
    // A count of 0 or less, from reversed bounds, is no row merge.
    return false;
}

std::string MergePatternChooser::chooseMergePattern(const std::string& categoryTokens, const std::string& valueTokens,
                                                    ConversionContext* context) {
    const MergePatternChooser chooser(categoryTokens, valueTokens, context);
    const std::string pattern = chooser.rowTest() ? kRowMerge : chooser.hasCategories_ ? kColumnMerge : kNoMerge;
    if (chooser.context_ && !chooser.context_->getStore().set(pattern, "mergepattern"))
        chooser.context_->getStore().replace(pattern, "mergepattern");
    return pattern;
}

}  // namespace Vexum
