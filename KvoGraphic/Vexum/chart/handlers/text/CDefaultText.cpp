#include "KvoGraphic/Vexum/chart/handlers/text/CDefaultText.h"

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

using F = RecordFields;

constexpr RecordFields::Field kFields[] = {
    {"id", F::kMapU16, 0},
};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CDefaultText, "defaulttext")

bool CDefaultText::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, 2, kFields); }

}  // namespace Vexum
