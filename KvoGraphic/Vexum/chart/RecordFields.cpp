#include "KvoGraphic/Vexum/chart/RecordFields.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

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

// The interned names of a field table's fields, found once per table and thread: the tables are
// constant arrays, so a table's address stands for its names.
const CMultiTypeContainers::Name* const* namesOf(std::span<const RecordFields::Field> fields) {
    // The names last found for a table are kept in a slot chosen by its address, so that most
    // look-ups compare two words instead of hashing.
    struct Recent {
        const RecordFields::Field* table = nullptr;
        size_t size = 0;
        const CMultiTypeContainers::Name* const* names = nullptr;
    };
    thread_local std::array<Recent, 64> recent;
    Recent& slot = recent[(reinterpret_cast<uintptr_t>(fields.data()) >> 4) % recent.size()];
    if (slot.table == fields.data() && slot.size == fields.size())
        return slot.names;
    thread_local std::unordered_map<const RecordFields::Field*, std::vector<const CMultiTypeContainers::Name*>> tables;
    std::vector<const CMultiTypeContainers::Name*>& names = tables[fields.data()];
    if (names.size() != fields.size()) {
        names.clear();
        for (const RecordFields::Field& field : fields)
            names.push_back(&CMultiTypeContainers::intern(field.name));
    }
    slot = {fields.data(), fields.size(), names.data()};
    return names.data();
}

// The field's bytes read as zero where they lie outside the payload, stored under its interned name.
void store(CVexumBase& handler, const std::string& payload, const RecordFields::Field& field,
           const CMultiTypeContainers::Name& name) {
    const PayloadReader& reader = PayloadReader::getInstance();
    CMultiTypeContainers& out = handler.getAttributes();
    const int16_t at = field.offset;
    const auto u8 = [&] { return reader.readU8(payload, at); };
    const auto u16 = [&] { return reader.readU16(payload, at); };
    const auto i16 = [&] { return static_cast<int16_t>(u16()); };
    const auto u32 = [&] { return reader.readU32(payload, at); };
    const auto mapped = [&](int32_t value) { out.set(MapValue(handler.getName(), name.text, value), name); };
    switch (field.kind) {
    case RecordFields::kU16:
        out.set(static_cast<unsigned short>(u16()), name);
        break;
    case RecordFields::kU8:
        out.set(static_cast<unsigned short>(u8()), name);
        break;
    case RecordFields::kI16:
        out.set(static_cast<short>(i16()), name);
        break;
    case RecordFields::kIntU16:
        out.set(int(u16()), name);
        break;
    case RecordFields::kIntI16:
        out.set(int(i16()), name);
        break;
    case RecordFields::kU32:
        out.set(static_cast<unsigned int>(u32()), name);
        break;
    case RecordFields::kInt32:
        out.set(static_cast<int>(u32()), name);
        break;
    case RecordFields::kFlag:
        out.set(((u16() >> field.shift) & 1u) != 0, name);
        break;
    case RecordFields::kByteFlag:
        out.set(u8() != 0, name);
        break;
    case RecordFields::kByteBit:
        out.set(((u8() >> field.shift) & 1u) != 0, name);
        break;
    case RecordFields::kIsOne:
        out.set(u16() == 1, name);
        break;
    case RecordFields::kDouble:
        out.set(reader.readDouble(payload, at), name);
        break;
    case RecordFields::kPalette:
        out.set(handler.getWorkbook()->getPaletteRGB(u16()), name);
        break;
    case RecordFields::kBGR:
        out.set(KvoCommon::KVColor::fromBGR(u32()), name);
        break;
    case RecordFields::kMapU16:
        mapped(bitsOf(u16(), field));
        break;
    case RecordFields::kMapU8:
        mapped(bitsOf(u8(), field));
        break;
    case RecordFields::kMapI16:
        mapped(i16());
        break;
    case RecordFields::kPercent:
        out.set(percent(u32(), false), name);
        break;
    case RecordFields::kWholePercent:
        out.set(KVValue(float(u16()), KvoCommon::KV_UNIT_PERCENT), name);
        break;
    case RecordFields::kPosition:
        out.set(percent(u32(), true), name);
        break;
    case RecordFields::kTwips:
        out.set(KVValue(static_cast<float>(double(u32()) * 0.05), KvoCommon::KV_UNIT_PT), name);
        break;
    case RecordFields::kFixedLength:
        out.set(KvoCommon::KVLength(static_cast<float>(double(u32()) * (1.0 / 65536.0))), name);
        break;
    }
}

}  // namespace

const RecordFields::Field RecordFields::kLineId[1] = {{"id", RecordFields::kMapU16, 0}};

bool RecordFields::read(CVexumBase& handler, const RecordNode::Record& record, size_t minimum,
                        std::span<const Field> fields) {
    if (record.payload.size() < minimum)
        return false;
    const CMultiTypeContainers::Name* const* names = namesOf(fields);
    for (size_t i = 0; i < fields.size(); ++i)
        store(handler, record.payload, fields[i], *names[i]);
    return true;
}

}  // namespace Vexum
