#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"

#include <charconv>
#include <unordered_map>

#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"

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
std::string attributeText(const KvoCommon::KVLength& v) { return utf8(KVValue(v.getValue(), KvoCommon::KV_UNIT_PT).toString()); }
std::string attributeText(const KVValue& v) { return utf8(v.toString()); }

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
    for (const Entry& entry : entries_)
        element.setAttributeUtf8(sharedName(entry.name), std::visit([](const auto& v) { return heldText(v); }, entry.value));
}

KvoCommon::KVName CMultiTypeContainers::sharedName(const std::string& name) {
    thread_local std::unordered_map<std::string, KvoCommon::KVName> names;
    auto [found, added] = names.try_emplace(name);
    if (added)
        found->second = KvoCommon::KVNameTable::getSharedNameEnum(Utf8String(name));
    return found->second;
}

void CMultiTypeContainers::notFound() { VEXUM_THROW("not found", CVexumConvertException::kCodeNotFound); }

}  // namespace Vexum
