#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"
#include "common/KVValueUnitType.h"

namespace Vexum {

using KvoCommon::KVValue;

namespace {

// Makes the UTF-8 text that an attribute of each value type gets (the text form of the KVValue
// that stands for it): numbers and colours on the stack, other texts in a reused string, or the
// held text itself. A text stays valid until the next one is made.
class AttributeText {
public:
    std::string_view operator()(int v) { return digits(int32_t(v)); }
    std::string_view operator()(unsigned int v) { return digits(v); }
    std::string_view operator()(short v) { return digits(int32_t(v)); }
    std::string_view operator()(unsigned short v) { return digits(int32_t(v)); }
    std::string_view operator()(double v) { return scratch_ = formatDoubleText(v); }
    std::string_view operator()(float v) { return digits(v); }
    // The texts of the shared names KV_NAME_TRUE and KV_NAME_FALSE.
    std::string_view operator()(bool v) { return v ? "true" : "false"; }
    std::string_view operator()(std::string_view v) { return v; }
    // "#RRGGBB" with upper-case digits, as the colour's text form writes it.
    std::string_view operator()(const KvoCommon::KVColor& v) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        number_[0] = '#';
        for (size_t i = 0; i < 6; ++i)
            number_[6 - i] = kHex[(v.getRGB() >> (4 * i)) & 0xFu];
        return {number_, 7};
    }
    std::string_view operator()(const icu::UnicodeString& v) {
        scratch_.clear();
        return v.toUTF8String(scratch_);
    }
    // The length's number in points; a unit it was made with is not consulted.
    std::string_view operator()(const KvoCommon::KVLength& v) { return withSuffix(put(v.getValue()), u"pt"); }
    // A real number is written as KVValue::toString writes it: its digits, then its unit's suffix.
    std::string_view operator()(const KVValue& v) {
        if (v.getKind() != KvoCommon::KV_VALUE_REAL) {
            scratch_.clear();
            return v.toString().toUTF8String(scratch_);
        }
        return real(v.getRealValue(), v.getUnit());
    }
    std::string_view operator()(const CMultiTypeContainers::PlainReal& v) { return real(v.real, v.unit); }

private:
    // A double's shortest form takes at most 24 bytes, and a unit's suffix at most 5.
    static constexpr size_t kNumberRoom = 32;
    static constexpr size_t kSuffixRoom = 8;

    template <class Number>
    char* put(Number n) {
        if constexpr (std::is_floating_point_v<Number>) {
            if (char* end = writeThousandths(number_, n))
                return end;
        }
        return std::to_chars(number_, number_ + kNumberRoom, n).ptr;
    }

    template <class Number>
    std::string_view digits(Number n) {
        return {number_, static_cast<size_t>(put(n) - number_)};
    }
    std::string_view real(float number, KvoCommon::KVValueUnitType unit) {
        return withSuffix(put(number), KvoCommon::getUnitSuffix(unit));
    }
    std::string_view withSuffix(char* end, const char16_t* suffix) {
        for (const char* last = number_ + kNumberRoom + kSuffixRoom; *suffix && end < last; ++suffix)
            *end++ = static_cast<char>(*suffix);
        return {number_, static_cast<size_t>(end - number_)};
    }

    char number_[kNumberRoom + kSuffixRoom];
    std::string scratch_;
};

}  // namespace

uint32_t CMultiTypeContainers::checkedSize(size_t size) {
    if (size > UINT32_MAX)
        throw std::length_error("attribute text too long");
    return static_cast<uint32_t>(size);
}

CMultiTypeContainers::Entry CMultiTypeContainers::Entry::ofText(const Name& key, std::string_view text) {
    if (text.empty())
        return ofConstantText(key, "");
    const uint32_t size = checkedSize(text.size());
    char* const copy = static_cast<char*>(ConversionArena::allocate(size));
    std::memcpy(copy, text.data(), size);
    return of(key, tagOf<std::string>(), kOwnedText, static_cast<const char*>(copy), size);
}

CMultiTypeContainers::Entry CMultiTypeContainers::heldValue(const KVValue& value, const Name& key) {
    // A real number without named items is just its number and unit.
    if (value.getKind() == KvoCommon::KV_VALUE_REAL && value == KVValue(value.getRealValue(), value.getUnit()))
        return Entry::ofReal(key, value.getRealValue(), value.getUnit());
    return Entry::of(key, tagOf<KVValue>(), Entry::kOwnedObject, makeOwned(value));
}

void CMultiTypeContainers::Entry::release() const {
    if (form == kOwnedText) {
        ConversionArena::release(const_cast<char*>(as<const char*>()), extra);
    } else if (form == kOwnedObject) {
        if (tag == tagOf<icu::UnicodeString>())
            dropOwned(as<const icu::UnicodeString*>());
        else
            dropOwned(as<const KVValue*>());
    }
}

void CMultiTypeContainers::Entries::reallocate(size_t capacity) {
    capacity = std::max(capacity, kFirstCapacity);
    if (capacity > kMaxEntries)
        throw std::length_error("too many attributes");
    auto* const data = static_cast<Entry*>(ConversionArena::allocate(capacity * sizeof(Entry)));
    if (size_ != 0)
        std::memcpy(static_cast<void*>(data), data_, size_t(size_) * sizeof(Entry));
    if (data_)
        ConversionArena::release(data_, size_t(capacity_) * sizeof(Entry));
    data_ = data;
    capacity_ = static_cast<uint32_t>(capacity);
}

void CMultiTypeContainers::releaseAll() {
    // Backwards, so that the arena takes back the latest blocks as they are given back.
    for (size_t at = entries_.size(); at-- > 0;)
        entries_[at].release();
}

KvoCommon::KVPtr<KvoCommon::KVNode>& CMultiTypeContainers::writeAttributes(
    KvoCommon::KVPtr<KvoCommon::KVNode>& element) const {
    writeAttributes(*element);
    return element;
}

void CMultiTypeContainers::writeAttributes(KvoCommon::KVNode& element) const {
    element.reserveAttributes(entries_.size());
    AttributeText text;
    const auto write = [&element, &text](const Entry& entry) __attribute__((always_inline)) {
        element.setAttributeUtf8(entry.shared(), entry.visit(text));
    };
    if (sorted_) {
        for (const Entry& entry : entries_)
            write(entry);
        return;
    }
    // The entries are put in order through pointers, so that no value moves; keys are unique, as
    // set refuses a name held already under the same type.
    std::array<const Entry*, kFirstCapacity * 4> local;
    std::vector<const Entry*> large;
    std::span<const Entry*> order(local.data(), std::min(local.size(), entries_.size()));
    if (entries_.size() > local.size()) {
        large.resize(entries_.size());
        order = large;
    }
    std::transform(entries_.begin(), entries_.end(), order.begin(), [](const Entry& e) { return &e; });
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return before(*a, *b); });
    for (const Entry* entry : order)
        write(*entry);
}

void CMultiTypeContainers::sort() const {
    if (sorted_)
        return;
    // An element holds a few dozen values at most: an insertion sort keeps equal keys in the order
    // set, like a stable sort, without the scratch memory that one takes.
    // An entry out of place is taken out once, the greater ones before it move up one place each.
    for (size_t i = 1; i < entries_.size(); ++i) {
        if (!before(entries_[i], entries_[i - 1]))
            continue;
        Entry moving = std::move(entries_[i]);
        size_t at = i;
        for (; at > 0 && before(moving, entries_[at - 1]); --at)
            entries_[at] = std::move(entries_[at - 1]);
        entries_[at] = std::move(moving);
    }
    sorted_ = true;
}

const CMultiTypeContainers::Name& CMultiTypeContainers::internAnew(std::string_view text) {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    thread_local std::unordered_map<std::string, Name, Hash, std::equal_to<>> names;
    auto found = names.find(text);
    if (found == names.end()) {
        const std::string key(text);
        uint64_t prefix = 0;
        for (size_t i = 0; i < sizeof prefix; ++i)
            prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        const KvoCommon::KVName shared = KvoCommon::KVNameTable::getSharedNameEnum(Utf8String(key));
        const int32_t number = shared.getEnum();
        const int16_t shortShared =
            number > kFarShared && number <= INT16_MAX ? static_cast<int16_t>(number) : kFarShared;
        found = names.emplace(key, Name{key, shared, prefix, shortShared}).first;
    }
    recentNames_[recentSlot(text)] = {text.data(), &found->second};
    return found->second;
}

void CMultiTypeContainers::notFound() { VEXUM_THROW("not found", CVexumConvertException::kCodeNotFound); }

}  // namespace Vexum
