#include "KvoGraphic/Vexum/chart/RecordFields.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"
#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

namespace {

using KvoCommon::KVValue;
using Name = CMultiTypeContainers::Name;

// A chart position (1/4000 of the chart area) in percent; capped positions above 100 give 0.
float percent(uint32_t value, bool capped) {
    double result = double(value) * 0.025;
    if (capped && result > 100.0)
        result = 0.0;
    return static_cast<float>(result);
}

// Bits [shift, shift + bits) of value; the value from shift on when bits is 0.
int32_t bitsOf(uint32_t value, const RecordFields::Field& field) {
    value >>= field.shift;
    return int32_t(field.bits ? value & ((1u << field.bits) - 1) : value);
}

// The type tag that a field's value is stored under.
int tagOf(RecordFields::Kind kind) {
    using F = RecordFields;
    switch (kind) {
    case F::kU16:
    case F::kU8:
        return CMultiTypeContainers::tagOf<unsigned short>();
    case F::kI16:
        return CMultiTypeContainers::tagOf<short>();
    case F::kIntU16:
    case F::kIntI16:
    case F::kInt32:
        return CMultiTypeContainers::tagOf<int>();
    case F::kU32:
        return CMultiTypeContainers::tagOf<unsigned int>();
    case F::kFlag:
    case F::kByteFlag:
    case F::kByteBit:
    case F::kIsOne:
        return CMultiTypeContainers::tagOf<bool>();
    case F::kDouble:
        return CMultiTypeContainers::tagOf<double>();
    case F::kPalette:
    case F::kBGR:
        return CMultiTypeContainers::tagOf<KvoCommon::KVColor>();
    case F::kMapU16:
    case F::kMapU8:
    case F::kMapI16:
        return CMultiTypeContainers::tagOf<std::string>();
    case F::kPercent:
    case F::kWholePercent:
    case F::kPosition:
    case F::kTwips:
        return CMultiTypeContainers::tagOf<KVValue>();
    case F::kFixedLength:
        return CMultiTypeContainers::tagOf<KvoCommon::KVLength>();
    }
    return -1;
}

// A field table as one element reads it: each field with its interned name and, for an
// enumerated field, the element's words of its values.
struct Plan {
    struct Step {
        const RecordFields::Field* field;
        const Name* name;
        std::span<const ValueWord> words;
    };
    // In the store's (type, name) order when `unique`, so that the values are stored in the order
    // they are written; in table order otherwise.
    std::vector<Step> steps;
    // No two fields give a value of the same type under the same name.
    bool unique = true;
};

std::unique_ptr<Plan> makePlan(std::span<const RecordFields::Field> fields, const Name& element) {
    auto plan = std::make_unique<Plan>();
    for (const RecordFields::Field& field : fields) {
        const bool mapped =
            field.kind == RecordFields::kMapU16 || field.kind == RecordFields::kMapU8 || field.kind == RecordFields::kMapI16;
        const Name& name = CMultiTypeContainers::intern(field.name);
        plan->steps.push_back({&field, &name, mapped ? valueWords(element.text, name.text) : std::span<const ValueWord>()});
    }
    const auto key = [](const Plan::Step& s) { return std::pair(tagOf(s.field->kind), std::string_view(s.name->text)); };
    std::vector<Plan::Step> ordered = plan->steps;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&key](const Plan::Step& a, const Plan::Step& b) { return key(a) < key(b); });
    plan->unique = std::adjacent_find(ordered.begin(), ordered.end(), [&key](const Plan::Step& a, const Plan::Step& b) {
                       return key(a) == key(b);
                   }) == ordered.end();
    if (plan->unique)
        plan->steps = std::move(ordered);
    return plan;
}

// The plan last found for a table is kept in a slot chosen by its address and the element's, so
// that most look-ups compare three words instead of hashing.
struct RecentPlan {
    const RecordFields::Field* table;
    size_t size;
    const Name* element;
    const Plan* plan;
};
constexpr unsigned kPlanSlotBits = 7;
thread_local std::array<RecentPlan, size_t(1) << kPlanSlotBits> recentPlans{};

// Tables lie side by side, and an element reads one table: the slot takes all bits of both.
RecentPlan& planSlot(std::span<const RecordFields::Field> fields, const Name& element) {
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(fields.data())) ^ reinterpret_cast<uintptr_t>(&element);
    return recentPlans[(key * 0x9E3779B97F4A7C15u) >> (64 - kPlanSlotBits)];
}

// The plan of a table that its slot does not hold; the slot then holds it.
[[gnu::noinline]] const Plan& findPlan(std::span<const RecordFields::Field> fields, const Name& element) {
    using Key = std::tuple<const RecordFields::Field*, size_t, const Name*>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return (std::hash<const void*>()(std::get<0>(key)) * 31 + std::get<1>(key)) * 31 +
                   std::hash<const void*>()(std::get<2>(key));
        }
    };
    thread_local std::unordered_map<Key, std::unique_ptr<Plan>, KeyHash> plans;
    std::unique_ptr<Plan>& plan = plans[Key(fields.data(), fields.size(), &element)];
    if (!plan)
        plan = makePlan(fields, element);
    planSlot(fields, element) = {fields.data(), fields.size(), &element, plan.get()};
    return *plan;
}

// The plan of a field table for an element, made once per table, element and thread: the tables
// are constant arrays and the element names interned, so their addresses stand for them.
const Plan& planOf(std::span<const RecordFields::Field> fields, const Name& element) {
    const RecentPlan& slot = planSlot(fields, element);
    if (slot.table == fields.data() && slot.size == fields.size() && slot.element == &element)
        return *slot.plan;
    return findPlan(fields, element);
}

// The word of an enumerated field's value, or the text MapValue gives a value without one.
template <class Put>
void putWord(const Put& put, const CVexumBase& handler, const Plan::Step& step, int32_t value) {
    for (const ValueWord& word : step.words)
        if (word.value == value) {
            put.constantText(word.text);
            return;
        }
    put.text(MapValue(handler.getName(), step.name->text, value));
}

// The field's bytes read as zero where they lie outside the payload, handed to put as the value
// of its type.
template <class Put>
[[gnu::always_inline]] inline void readField(const Put& put, const CVexumBase& handler, const PayloadReader& reader, std::string_view payload,
               const Plan::Step& step) {
    const RecordFields::Field& field = *step.field;
    const int16_t at = field.offset;
    const auto u8 = [&] { return reader.readU8(payload, at); };
    const auto u16 = [&] { return reader.readU16(payload, at); };
    const auto i16 = [&] { return static_cast<int16_t>(u16()); };
    const auto u32 = [&] { return reader.readU32(payload, at); };
    switch (field.kind) {
    case RecordFields::kU16:
        put(static_cast<unsigned short>(u16()));
        break;
    case RecordFields::kU8:
        put(static_cast<unsigned short>(u8()));
        break;
    case RecordFields::kI16:
        put(static_cast<short>(i16()));
        break;
    case RecordFields::kIntU16:
        put(int(u16()));
        break;
    case RecordFields::kIntI16:
        put(int(i16()));
        break;
    case RecordFields::kU32:
        put(static_cast<unsigned int>(u32()));
        break;
    case RecordFields::kInt32:
        put(static_cast<int>(u32()));
        break;
    case RecordFields::kFlag:
        put(((u16() >> field.shift) & 1u) != 0);
        break;
    case RecordFields::kByteFlag:
        put(u8() != 0);
        break;
    case RecordFields::kByteBit:
        put(((u8() >> field.shift) & 1u) != 0);
        break;
    case RecordFields::kIsOne:
        put(u16() == 1);
        break;
    case RecordFields::kDouble:
        put(reader.readDouble(payload, at));
        break;
    case RecordFields::kPalette:
        put(handler.getWorkbook()->getPaletteRGB(u16()));
        break;
    case RecordFields::kBGR:
        put(KvoCommon::KVColor::fromBGR(u32()));
        break;
    case RecordFields::kMapU16:
        putWord(put, handler, step, bitsOf(u16(), field));
        break;
    case RecordFields::kMapU8:
        putWord(put, handler, step, bitsOf(u8(), field));
        break;
    case RecordFields::kMapI16:
        putWord(put, handler, step, i16());
        break;
    case RecordFields::kPercent:
        put.real(percent(u32(), false), KvoCommon::KV_UNIT_PERCENT);
        break;
    case RecordFields::kWholePercent:
        put.real(float(u16()), KvoCommon::KV_UNIT_PERCENT);
        break;
    case RecordFields::kPosition:
        put.real(percent(u32(), true), KvoCommon::KV_UNIT_PERCENT);
        break;
    case RecordFields::kTwips:
        put.real(static_cast<float>(double(u32()) * 0.05), KvoCommon::KV_UNIT_PT);
        break;
    case RecordFields::kFixedLength:
        put(KvoCommon::KVLength(static_cast<float>(double(u32()) * (1.0 / 65536.0))));
        break;
    }
}

// Stores a field's value under its name: Checked through set, so that a value under a name held
// already is dropped; else without looking for the name and after the values before it, for an
// empty store filled in the plan's order.
template <bool Checked>
struct Put {
    CMultiTypeContainers& out;
    const Name& name;
    template <class T>
    void operator()(const T& value) const {
        if constexpr (Checked)
            out.set(value, name);
        else
            out.add<true>(value, name);
    }
    void text(std::string_view word) const {
        if constexpr (Checked)
            out.set(std::string(word), name);
        else
            out.addText<true>(word, name);
    }
    // A word of the constant tables of names, viewed where it lies.
    void constantText(std::string_view word) const {
        if constexpr (Checked)
            out.set(std::string(word), name);
        else
            out.addConstantText<true>(word, name);
    }
    // KVValue(value, unit).
    void real(float value, KvoCommon::KVValueUnitType unit) const {
        if constexpr (Checked)
            out.set(KVValue(value, unit), name);
        else
            out.addReal<true>(value, unit, name);
    }
};

// Stores each field through set: for a store that holds values already, or a table that names
// one attribute twice, where the first value of a name stays. Out of line, so that the common
// loop stays small enough to be compiled straight.
[[gnu::noinline]] void readChecked(CVexumBase& handler, const Plan& plan, std::string_view payload) {
    const PayloadReader& reader = PayloadReader::getInstance();
    CMultiTypeContainers& out = handler.getAttributes();
    for (const Plan::Step& step : plan.steps)
        readField(Put<true>{out, *step.name}, handler, reader, payload, step);
}

}  // namespace

const RecordFields::Field RecordFields::kLineId[1] = {{"id", RecordFields::kMapU16, 0}};

bool RecordFields::read(CVexumBase& handler, const RecordNode::Record& record, size_t minimum,
                        std::span<const Field> fields) {
    if (record.payload.size() < minimum)
        return false;
    const Plan& plan = planOf(fields, handler.getElementName());
    CMultiTypeContainers& out = handler.getAttributes();
    if (!plan.unique || !out.empty()) {
        readChecked(handler, plan, record.payload);
        return true;
    }
    const PayloadReader& reader = PayloadReader::getInstance();
    out.reserve(plan.steps.size());
    for (const Plan::Step& step : plan.steps)
        readField(Put<false>{out, *step.name}, handler, reader, record.payload, step);
    return true;
}

}  // namespace Vexum
