#pragma once
#include <memory>
#include <vector>

#include "KvoGraphic/Vexum/chart/handlers/text/CFontX.h"

namespace Vexum {

// "alruns": the rich-text runs of a text: the run count and the fields of the counted runs
// (character position, font index) as one text of numbers. A run's font is a record-less "fontx"
// handler that it keeps, not a child, so that the font resolver gives the chart root its font;
// a font index that runs of the chart used before makes none.
class CAlRuns final : public CVexumBase {
public:
    CAlRuns(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context);
    bool parse(const RecordNode::Record& record) override;

    const std::vector<std::unique_ptr<CFontX>>& getRunFonts() const { return runFonts_; }

private:
    std::vector<std::unique_ptr<CFontX>> runFonts_;
};

}  // namespace Vexum
