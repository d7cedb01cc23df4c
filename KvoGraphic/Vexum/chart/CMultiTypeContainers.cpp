#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"
#include "common/KVValueUnitType.h"

namespace Vexum {

using KvoCommon::KVValue;

namespace {

template <class Number>
std::string digits(Number n) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, n).ptr);
}

std::string utf8(const icu::UnicodeString& text) {
    std::string bytes;
    return text.toUTF8String(bytes);
}

// The UTF-8 text that an attribute of each value type gets (the text form of the KVValue that
// stands for it).
std::string attributeText(int v) { return digits(int32_t(v)); }
std::string attributeText(unsigned int v) { return digits(v); }
std::string attributeText(short v) { return digits(int32_t(v)); }
std::string attributeText(unsigned short v) { return digits(int32_t(v)); }
std::string attributeText(double v) { return formatDoubleText(v); }
std::string attributeText(float v) { return digits(v); }
// The texts of the shared names KV_NAME_TRUE and KV_NAME_FALSE.
std::string attributeText(bool v) { return v ? "true" : "false"; }
std::string attributeText(const std::string& v) { return v; }
std::string attributeText(const KvoCommon::KVColor& v) { return utf8(KVValue(v).toString()); }
std::string attributeText(const icu::UnicodeString& v) { return utf8(v); }
// The length's number in points; a unit it was made with is not consulted.
std::string attributeText(const KvoCommon::KVLength& v) { return digits(v.getValue()) + "pt"; }
// A real number is written as KVValue::toString writes it: its digits, then its unit's suffix.
std::string attributeText(const KVValue& v) {
    if (v.getKind() != KvoCommon::KV_VALUE_REAL)
        return utf8(v.toString());
    std::string text = digits(v.getRealValue());
    for (const char16_t* suffix = KvoCommon::getUnitSuffix(v.getUnit()); *suffix; ++suffix)
        text += static_cast<char>(*suffix);
    return text;
}

template <class T>
std::string heldText(const T& v) {
    return attributeText(v);
}
template <class T>
std::string heldText(const std::unique_ptr<T>& v) {
    return attributeText(*v);
}

}  // namespace

KvoCommon::KVPtr<KvoCommon::KVNode>& CMultiTypeContainers::writeAttributes(
    KvoCommon::KVPtr<KvoCommon::KVNode>& element) const {
    writeAttributes(*element);
    return element;
}

void CMultiTypeContainers::writeAttributes(KvoCommon::KVNode& element) const {
    sort();
    element.reserveAttributes(entries_.size());
    for (const Entry& entry : entries_)
        element.setAttributeUtf8(entry.name->shared, std::visit([](const auto& v) { return heldText(v); }, entry.value));
}

void CMultiTypeContainers::sort() const {
    if (sorted_)
        return;
    // An element holds a few dozen values at most: an insertion sort keeps equal keys in the order
    // set, like a stable sort, without the scratch memory that one takes.
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.tag() != b.tag())
            return a.tag() < b.tag();
        if (a.name->prefix != b.name->prefix)
            return a.name->prefix < b.name->prefix;
        return a.name->text < b.name->text;
    };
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

const CMultiTypeContainers::Name& CMultiTypeContainers::intern(std::string_view text) {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    thread_local std::unordered_map<std::string, Name, Hash, std::equal_to<>> names;
    // Most names come from the same few texts (the handlers' field tables): the name last found
    // for a text at an address is kept in a slot of that address and checked against the text,
    // which costs less than hashing it.
    struct Recent {
        const char* data = nullptr;
        const Name* name = nullptr;
    };
    thread_local std::array<Recent, 64> recent;
    Recent& slot = recent[(reinterpret_cast<uintptr_t>(text.data()) >> 3) % recent.size()];
    if (slot.name && slot.data == text.data() && slot.name->text == text)
        return *slot.name;
    auto found = names.find(text);
    if (found == names.end()) {
        const std::string key(text);
        uint64_t prefix = 0;
        for (size_t i = 0; i < sizeof prefix; ++i)
            prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        found = names.emplace(key, Name{key, KvoCommon::KVNameTable::getSharedNameEnum(Utf8String(key)), prefix})
                    .first;
    }
    slot = {text.data(), &found->second};
    return found->second;
}

void CMultiTypeContainers::notFound() { VEXUM_THROW("not found", CVexumConvertException::kCodeNotFound); }

}  // namespace Vexum
