#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"

#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"

namespace Vexum {

using KvoCommon::KVValue;

namespace {

// The KVValue that an attribute of each value type gets.
KVValue attributeValue(int v) { return KVValue(int32_t(v), KvoCommon::KV_UNIT_NUMBER); }
KVValue attributeValue(unsigned int v) { return textValue(v); }
KVValue attributeValue(short v) { return KVValue(int32_t(v), KvoCommon::KV_UNIT_NUMBER); }
KVValue attributeValue(unsigned short v) { return KVValue(int32_t(v), KvoCommon::KV_UNIT_NUMBER); }
KVValue attributeValue(double v) { return formatDouble(v); }
KVValue attributeValue(float v) { return KVValue(v, KvoCommon::KV_UNIT_NUMBER); }
KVValue attributeValue(bool v) { return KVValue(KvoCommon::KVName(v ? KvoCommon::KV_NAME_TRUE : KvoCommon::KV_NAME_FALSE)); }
KVValue attributeValue(const std::string& v) { return textValue(v); }
KVValue attributeValue(const KvoCommon::KVColor& v) { return KVValue(v); }
KVValue attributeValue(const icu::UnicodeString& v) { return textValue(v); }
// The length's number in points; a unit it was made with is not consulted.
KVValue attributeValue(const KvoCommon::KVLength& v) { return KVValue(v.getValue(), KvoCommon::KV_UNIT_PT); }
KVValue attributeValue(const KVValue& v) { return v; }

}  // namespace

KvoCommon::KVPtr<KvoCommon::KVNode>& CMultiTypeContainers::writeAttributes(
    KvoCommon::KVPtr<KvoCommon::KVNode>& element) const {
    const auto writeMap = [&element](const auto& map) {
        if (!map)
            return;
        for (const auto& [name, value] : *map)
            element->setAttribute(KvoCommon::KVNameTable::getSharedNameEnum(Utf8String(name)), attributeValue(value));
    };
    std::apply([&writeMap](const auto&... maps) { (writeMap(maps), ...); }, maps_);
    return element;
}

void CMultiTypeContainers::notFound() { VEXUM_THROW("not found", CVexumConvertException::kCodeNotFound); }

}  // namespace Vexum
