#include "KvoGraphic/Vexum/chart/RecordFields.h"

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

namespace {

using KvoCommon::KVValue;

// A chart position (1/4000 of the chart area) in percent; capped positions above 100 give 0.
KVValue percent(uint32_t value, bool capped) {
    double result = double(value) * 0.025;
    if (capped && result > 100.0)
        result = 0.0;
    return KVValue(static_cast<float>(result), KvoCommon::KV_UNIT_PERCENT);
}

// Bits [shift, shift + bits) of value; the value from shift on when bits is 0.
int32_t bitsOf(uint32_t value, const RecordFields::Field& field) {
    value >>= field.shift;
    return int32_t(field.bits ? value & ((1u << field.bits) - 1) : value);
}

void store(CVexumBase& handler, PayloadFields& in, const RecordFields::Field& field) {
    const std::string name = field.name;
    const int16_t at = field.offset;
    switch (field.kind) {
    case RecordFields::kU16:
        in.set(name, static_cast<unsigned short>(in.u16(at)));
        break;
    case RecordFields::kU8:
        in.set(name, static_cast<unsigned short>(in.u8(at)));
        break;
    case RecordFields::kI16:
        in.set(name, static_cast<short>(in.i16(at)));
        break;
    case RecordFields::kIntU16:
        in.set(name, int(in.u16(at)));
        break;
    case RecordFields::kIntI16:
        in.set(name, int(in.i16(at)));
        break;
    case RecordFields::kFlag:
        in.setBit(name, at, field.shift);
        break;
    case RecordFields::kByteFlag:
        in.set(name, in.u8(at) != 0);
        break;
    case RecordFields::kByteBit:
        in.set(name, ((in.u8(at) >> field.shift) & 1u) != 0);
        break;
    case RecordFields::kIsOne:
        in.set(name, in.u16(at) == 1);
        break;
    case RecordFields::kDouble:
        in.set(name, in.real(at));
        break;
    case RecordFields::kPalette:
        in.set(name, handler.getWorkbook()->getPaletteRGB(in.u16(at)));
        break;
    case RecordFields::kBGR:
        in.set(name, KvoCommon::KVColor::fromBGR(in.u32(at)));
        break;
    case RecordFields::kMapU16:
        in.setMapped(name, bitsOf(in.u16(at), field));
        break;
    case RecordFields::kMapU8:
        in.setMapped(name, bitsOf(in.u8(at), field));
        break;
    case RecordFields::kMapI16:
        in.setMapped(name, in.i16(at));
        break;
    case RecordFields::kPercent:
        in.set(name, percent(in.u32(at), false));
        break;
    case RecordFields::kWholePercent:
        in.set(name, KVValue(float(in.u16(at)), KvoCommon::KV_UNIT_PERCENT));
        break;
    case RecordFields::kPosition:
        in.set(name, percent(in.u32(at), true));
        break;
    case RecordFields::kTwips:
        in.set(name, KVValue(static_cast<float>(double(in.u32(at)) * 0.05), KvoCommon::KV_UNIT_PT));
        break;
    }
}

}  // namespace

const RecordFields::Field RecordFields::kLineId[1] = {{"id", RecordFields::kMapU16, 0}};

bool RecordFields::read(CVexumBase& handler, const RecordNode::Record& record, size_t minimum,
                        std::span<const Field> fields) {
    PayloadFields in(record, handler);
    if (!in.holds(minimum))
        return false;
    for (const Field& field : fields)
        store(handler, in, field);
    return true;
}

}  // namespace Vexum
