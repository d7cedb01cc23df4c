/*
 * Separates a series' AI records from its other children and later builds the "series" element
 * from them. createChildren collects the AI payloads in linkedData_, splitting reference lists
 * into single references. trigger reads that list, so the children must have been made before it
 * runs.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesFormat.h"

#include "KvoGraphic/Vexum/chart/handlers/series/CSeries.h"
#include "KvoGraphic/Vexum/chart/handlers/series/CTArea3D.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/handlers/series/SeriesRangeData.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

constexpr size_t kHeadSize = 8;     // the AI fields before the formula
constexpr size_t kMemFuncSize = 3;  // the reference-list token before its enclosed tokens

// The three values are one token in its reference, value and array classes.
bool isReferenceList(uint8_t token) { return token == 0x29 || token == 0x49 || token == 0x69; }

}  // namespace

CSeriesFormat::CSeriesFormat(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                             ConversionContext* context)
    : CVexumBase(&record, workbook, context, "seriesformat") {
    if (context)
        context->addSource(kSeriesResolver, this);
    initHandler();
}

bool CSeriesFormat::createChildren(const RecordNode::Children& children) {
    for (const auto& node : children) {
        if (recordName(node->getId()) == "ai")
            splitLinkedReferences(*node);
        else
            createChild(*node);
    }
    return true;
}

void CSeriesFormat::splitLinkedReferences(const RecordNode& ai) {
    const std::string_view payload = ai.getRecord().payload;
    // A payload with nothing behind its head has no formula token to test and is kept whole.
    if (payload.size() <= kHeadSize || !isReferenceList(static_cast<uint8_t>(payload[kHeadSize]))) {
        linkedData_.emplace_back(payload);
        return;
    }
    const std::string_view head = payload.substr(0, kHeadSize);
    // The start is capped because substr throws when it lies past the end.
    const std::string_view body = payload.substr(std::min(payload.size(), kHeadSize + kMemFuncSize));
    // Each step moves the cursor past a token start or ends the walk.
    for (size_t cursor = 0; cursor < body.size(); ++cursor) {
        const uint8_t token = static_cast<uint8_t>(body[cursor]);
        if (!CTArea3D::isReferenceToken(token))
            continue;
        // Token id, sheet index, row and column take 1 + 2 + 2 + 2 = 7 bytes; an area has two rows
        // and two columns, so 11.
        const size_t length = token == CTArea3D::kRef3D ? 7 : 11;
        linkedData_.emplace_back(head).append(body.substr(cursor, length));
        // The loop's own increment adds the last byte. An area at 0, an operator at 11 and a cell
        // at 12 move the cursor 0, 11, 12 and give two entries.
        cursor += length - 1;
    }
}

std::unique_ptr<CVexumBase> CSeriesFormat::trigger() {
    auto series = std::make_unique<CSeries>(getWorkbook(), getContext());
    unsigned short index = 0;
    // With several "dataformat" children the last index read wins.
    for (const auto& child : childHandlers())
        if (child->getName() == "dataformat")
            child->getAttributes().tryGet(index, "yi");  // a short DATAFORMAT gives no index
    buildRangeSeriesData(*series, index, linkedData_);
    return series;
}

}  // namespace Vexum
