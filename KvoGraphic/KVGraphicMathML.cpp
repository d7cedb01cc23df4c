/*
 * Recognises a formula by the root name of its data and measures it by rendering it. checkFormat
 * turns standard exceptions from parsing into KVGRAPHIC_NONE, so other formats can still be tried,
 * while setInfo lets its errors reach the caller. The rendered picture serves only for its size
 * and is released when setInfo returns.
 */
#include "KvoGraphic/KVGraphicMathML.h"

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicPictureBridge.h"
#include "common/KVEmptyString.h"
#include "common/KVNameTable.h"
#include "common/KVXmlUtil.h"
#include "win/ComError.h"

namespace KvoGraphic {

namespace {

using KvoCommon::KVName;
using KvoCommon::KVNameTable;

// One HIMETRIC unit is 0.01 mm, so a width of 2540 becomes 25.4 mm.
constexpr float kMillimetresPerHimetric = 0.01f;

}  // namespace

KVGraphicType KVGraphicMathML::checkFormat(KVGraphicCheckBuff& buffer) {
    KVGraphicType found = KVGRAPHIC_NONE;
    try {
        KVName ns, localName;
        if (KvoCommon::KVXmlUtil::findRootName(ns, localName, buffer.getStream()) &&
            ns == KVNameTable::getSharedNameEnum(KVNameTable::MATHML_NAMESPACE) &&
            localName == KVName(KvoCommon::KV_NAME_MATH))
            found = KVGRAPHIC_MATHML;
    } catch (const std::exception&) {
        // Data that is not XML is no MathML formula.
    }
    // Also reached after a failed parse, since the catch block falls through to it.
    buffer.getStream();
    return found;
}

void KVGraphicMathML::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader) {
    // The rendering reads the source by itself.
    buffer.close();
    const PictureBridge::Rendered rendered =
        PictureBridge::render(loader, this, 0, 0, KvoCommon::KVColor(KVName(KvoCommon::KV_NAME_WHITE)));
    IPicture* picture = rendered.picture.get();
    if (!picture)
        throw KvoWin::_com_error(E_POINTER);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    orgSizeX = float(width) * kMillimetresPerHimetric;
    orgSizeY = float(height) * kMillimetresPerHimetric;
    orgUnitX = orgUnitY = KvoCommon::KV_UNIT_MM;
}

}  // namespace KvoGraphic
