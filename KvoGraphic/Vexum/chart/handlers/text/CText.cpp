#include "KvoGraphic/Vexum/chart/handlers/text/CText.h"

#include "KvoGraphic/Vexum/chart/handlers/axes/CFormat.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/RecordFields.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

using F = RecordFields;

// Bits 5 and 15 of the flags at 24 are not read, nor the RGB field (bytes 4 to 7): the colour is
// the palette's of the index at 26.
constexpr RecordFields::Field kFields[] = {
    {"at", F::kMapU8, 0},
    {"vat", F::kMapU8, 1},
    {"wbkgmode", F::kMapU16, 2},
    {"rgbtext", F::kPalette, 26},
    {"x", F::kPosition, 8},
    {"y", F::kPosition, 12},
    {"dx", F::kPosition, 16},
    {"dy", F::kPosition, 20},
    {"trot", F::kI16, 30},
    {"fautocolor", F::kFlag, 24, 0},
    {"fshowkey", F::kFlag, 24, 1},
    {"fshowvalue", F::kFlag, 24, 2},
    {"fvert", F::kFlag, 24, 3},
    {"fautotext", F::kFlag, 24, 4},
    {"fdeleted", F::kFlag, 24, 6},
    {"fautomode", F::kFlag, 24, 7},
    {"rot", F::kMapU16, 24, 8, 3},
    {"fshlabpct", F::kFlag, 24, 11},
    {"fshowpct", F::kFlag, 24, 12},
    {"fshowbubblesizes", F::kFlag, 24, 13},
    {"fshowlabel", F::kFlag, 24, 14},
    {"dlp", F::kMapU8, 28, 0, 4},
};

// The number format of a linked value is the u16 at 4 of an AI payload.
constexpr size_t kAiFormatEnd = 6;

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CText, "text")

std::unique_ptr<CVexumBase> CText::trigger() { return CFormat::forFormatIndexOf(*this); }

bool CText::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 32, kFields); }

bool CText::createChildren(const RecordNode::Children& children) {
    for (const auto& node : children) {
        if (recordName(node->getId()) != "ai") {
            createChild(*node);
            continue;
        }
        // The number format of a linked value; a payload too short to hold it gives none, and
        // the first AI's format stays.
        const RecordNode::Record& ai = node->getRecord();
        if (ai.payload.size() < kAiFormatEnd)
            continue;
        const uint16_t ifmt = PayloadReader::getInstance().readU16(ai.payload, 4);
        if (ifmt != 0 && getAttributes().set(static_cast<unsigned short>(ifmt), "ifmt"))
            getContext()->addSource(kFormatResolver, this);
    }
    return true;
}

}  // namespace Vexum
