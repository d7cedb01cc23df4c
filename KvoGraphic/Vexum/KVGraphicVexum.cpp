#include "KvoGraphic/Vexum/KVGraphicVexum.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "common/KVEmptyString.h"
#include "common/KVNameTable.h"
#include "common/KVValue.h"
#include "common/KVXmlUtil.h"

namespace KvoGraphic {

namespace {

using KvoCommon::KVName;
using KvoCommon::KVNameTable;
using KvoCommon::KVValue;

KVName vexumNamespace() {
    static const KVName name = KVNameTable::getSharedNameEnum(KVNameTable::VEXUM_NAMESPACE);
    return name;
}

// The root attribute of that local name in the Vexum namespace, else in none, as a value.
KVValue rootValue(const KvoCommon::KVXmlParser& root, std::string_view name) {
    static const std::string& vexum = KVNameTable::getSharedNameUtf8(vexumNamespace().getEnum());
    std::string_view text = root.getAttributeUtf8(vexum, name);
    if (text.empty())
        text = root.getAttributeUtf8(std::string_view(), name);
    return KVValue::parse(text);
}

}  // namespace

KVGraphicType KVGraphicVexum::checkFormat(KVGraphicCheckBuff& buffer) {
    try {
        KVName ns, localName;
        if (KvoCommon::KVXmlUtil::findRootName(ns, localName, buffer.getStream()) &&
            (ns == vexumNamespace() || localName == KVName(KvoCommon::KV_NAME_CHART)))
            return KVGRAPHIC_VEXUM;
    } catch (const std::exception&) {
        // Data that is not XML, or no data, is no chart document.
    }
    return KVGRAPHIC_NONE;
}

void KVGraphicVexum::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    // The format test read a root element from this stream, so there is one.
    readRootBounds(*buffer.getStream());
}

void KVGraphicVexum::readRootBounds(std::istream& stream) {
    const KvoCommon::KVPtr<KvoCommon::KVXmlParser> root = KvoCommon::KVXmlUtil::getRootParser(
        &stream, KvoCommon::KVEmptyString::EMPTY_VALUE, KvoCommon::KVEmptyString::EMPTY_VALUE);
    if (const KVValue x = rootValue(*root, "x"); x.isNumber())
        orgRect.left = KVLength(positionInPoints(x));
    if (const KVValue y = rootValue(*root, "y"); y.isNumber())
        orgRect.top = KVLength(positionInPoints(y));
    if (const KVValue dx = rootValue(*root, "dx"); dx.isNumber()) {
        orgSizeX = dx.getRealValue();
        orgUnitX = dx.getUnit();
        orgRect.right = KVLength(orgRect.left.pt() + extentInPoints(dx));
    }
    if (const KVValue dy = rootValue(*root, "dy"); dy.isNumber()) {
        orgSizeY = dy.getRealValue();
        orgUnitY = dy.getUnit();
        orgRect.bottom = KVLength(orgRect.top.pt() + extentInPoints(dy));
    }
}

}  // namespace KvoGraphic
