/*
 * Recognises SVG pictures by their root element and reads size and view rectangle from its
 * attributes. The rectangle is first built from x, y, width and height, then overwritten edge by
 * edge by the view box, and last scaled up if it is much smaller than the stated size. These steps
 * share orgRect, the orgSize and orgUnit fields and viewUnit, so their order matters. Errors in
 * the root attributes end the reading, while parse errors found later in the document are only
 * recorded as a warning.
 */
#include "KvoGraphic/KVGraphicSVG.h"

#include <cmath>
#include <limits>
#include <memory>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicDecompressedCopy.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/LengthUnitConstants.h"
#include "common/KVEmptyString.h"
#include "common/KVNameTable.h"
#include "common/KVTokenizer.h"
#include "common/KVUri.h"
#include "common/KVValue.h"
#include "common/KVXmlUtil.h"

namespace KvoGraphic {

namespace {

using KvoCommon::KVEmptyString;
using KvoCommon::KVName;
using KvoCommon::KVNameTable;
using KvoCommon::KVValue;

constexpr float kNoFactor = std::numeric_limits<float>::quiet_NaN();
constexpr float kDefaultSizePercent = 100.0f;
// A view box more than this many times smaller than the natural size is scaled up to it.
constexpr float kLargestUnscaledRatio = 5.0f;

constexpr DecompressedCopyNames kCopyNames{".svgz", ".svg", "Druvemark.svgz"};

KVName svgNamespace() { return KVNameTable::getSharedNameEnum(KVNameTable::SVG_NAMESPACE); }

bool isLength(const KVValue& value) { return value.isNumber() && KvoCommon::isAbsoluteLengthUnit(value.getUnit()); }

// Points per unit of the length units that have a factor; not a number for any other unit.
float factorOf(KvoCommon::KVValueUnitType unit) {
    // Not-a-number instead of 0 makes a ratio computed from it fail every comparison, so
    // scaleToNaturalSize can tell an unknown size from a small one.
    const float factor = LengthUnitConstants::pointsPerUnit(unit);
    return factor > 0 ? factor : kNoFactor;
}

// The text of the root attribute in the SVG namespace, else in none.
UnicodeString rootText(const KvoCommon::KVXmlParser& root, const KVName& name) {
    // An attribute that is present but empty in the SVG namespace counts as absent, so the plain
    // one is then used.
    const UnicodeString text = root.getAttributeValue(svgNamespace(), name);
    return text.isEmpty() ? root.getAttributeValue(KVName(), name) : text;
}

KVValue rootAttribute(const KvoCommon::KVXmlParser& root, const KVName& name) {
    return KVValue::parse(rootText(root, name));
}

}  // namespace

// Compares namespace and local name, so the prefix used for the root element does not matter. A
// parser exception means no match and does not reach the caller.
KVGraphicType KVGraphicSVG::checkFormat(KVGraphicCheckBuff& buffer) {
    KVGraphicType found = KVGRAPHIC_NONE;
    try {
        KVName ns, localName;
        if (KvoCommon::KVXmlUtil::findRootName(ns, localName, buffer.getStream()) && ns == svgNamespace() &&
            localName == KVName(KvoCommon::KV_NAME_SVG))
            found = KVGRAPHIC_SVG;
    } catch (const std::exception&) {
        // Data that is not XML is no SVG picture.
    }
    // Reached after a match, a mismatch and a caught exception alike.
    buffer.getStream();
    return found;
}

void KVGraphicSVG::setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader*) {
    // Must come first: the scaling works on the rectangle and sizes set here, and an error thrown
    // here skips the remaining steps.
    readRootAttributes(buffer);
    scaleToNaturalSize();
    checkWellFormed();
    writeDecompressedCopy(buffer, getBaseUri(), kCopyNames);
}

void KVGraphicSVG::readRootAttributes(KVGraphicCheckBuff& buffer) {
    const KvoCommon::KVPtr<KvoCommon::KVXmlParser> root = KvoCommon::KVXmlUtil::getRootParser(
        buffer.getStream(), KVEmptyString::EMPTY_VALUE, KVEmptyString::EMPTY_VALUE);
    const float left = positionInPoints(rootAttribute(*root, KVNameTable::getSharedNameEnum(u"x")));
    const float top = positionInPoints(rootAttribute(*root, KVNameTable::getSharedNameEnum(u"y")));
    orgRect.left = KVLength(left);
    orgRect.top = KVLength(top);

    const KVValue width = rootAttribute(*root, KVName(KvoCommon::KV_NAME_WIDTH));
    const KVValue height = rootAttribute(*root, KVName(KvoCommon::KV_NAME_HEIGHT));
    const KVValue defaultSize(kDefaultSizePercent, KvoCommon::KV_UNIT_PERCENT);
    // A missing or non-numeric width or height counts as 100 percent.
    const KVValue& sizeX = width.isNumber() ? width : defaultSize;
    const KVValue& sizeY = height.isNumber() ? height : defaultSize;
    orgSizeX = sizeX.getRealValue();
    orgUnitX = sizeX.getUnit();
    orgSizeY = sizeY.getRealValue();
    orgUnitY = sizeY.getUnit();
    orgRect.right = KVLength(left + extentInPoints(sizeX));
    orgRect.bottom = KVLength(top + extentInPoints(sizeY));
    viewUnit = orgUnitX;

    const UnicodeString box = rootText(*root, KVNameTable::getSharedNameEnum(u"viewBox"));
    // False from readViewBox skips the sign check below. It comes from a view box that breaks off
    // after its first or second number, when the edges are a mix of view box and x, y, width and
    // height.
    const bool checkSigns = box.isEmpty() || readViewBox(box);
    if (checkSigns && (orgRect.right.pt() - orgRect.left.pt() < 0 || orgRect.bottom.pt() - orgRect.top.pt() < 0))
        throwError(KVERR_UNKNOWN_FORMAT);
}

// Each number is stored as soon as it is read, so a broken list keeps the values ahead of the
// break. Returns whether the caller should still check the rectangle for negative extents: true if
// no number was found at all or if at least three were.
bool KVGraphicSVG::readViewBox(const UnicodeString& text) {
    // Cleared for any non-empty attribute, even one whose text holds no number.
    missingViewbox = false;
    KvoCommon::KVTokenizer tokens(text);
    const KVValue minX = tokens.nextTokenValueExp();
    if (!minX.isNumber())
        return true;
    orgRect.left = KVLength(positionInPoints(minX));
    viewUnit = isLength(minX) ? minX.getUnit() : KvoCommon::KV_UNIT_PT;

    tokens.skipSeparator(u',');
    const KVValue minY = tokens.nextTokenValueExp();
    if (!minY.isNumber())
        return false;
    orgRect.top = KVLength(positionInPoints(minY));
    adoptViewUnit(minY);

    tokens.skipSeparator(u',');
    const KVValue boxWidth = tokens.nextTokenValueExp();
    if (!boxWidth.isNumber())
        return false;
    adoptBoxExtent(boxWidth, orgRect.left, orgRect.right, orgSizeX, orgUnitX);

    tokens.skipSeparator(u',');
    const KVValue boxHeight = tokens.nextTokenValueExp();
    // Without a fourth number the bottom edge keeps its value from y and height.
    if (boxHeight.isNumber())
        adoptBoxExtent(boxHeight, orgRect.top, orgRect.bottom, orgSizeY, orgUnitY);
    return true;
}

// The first absolute unit other than points wins: for "0 0 10cm 50mm" viewUnit becomes centimetres
// and the later millimetres are ignored.
void KVGraphicSVG::adoptViewUnit(const KVValue& value) {
    if (isLength(value) && viewUnit == KvoCommon::KV_UNIT_PT)
        viewUnit = value.getUnit();
}

void KVGraphicSVG::adoptBoxExtent(const KVValue& value, KVLength nearEdge, KVLength& farEdge, float& size,
                                  KVValueUnitType& unit) {
    farEdge = KVLength(nearEdge.pt() + extentInPoints(value));
    adoptViewUnit(value);
    // The stated size has priority; the box extent replaces it only if it is zero, negative or not
    // a number. A missing width is already 100 percent here and therefore stays.
    if (!(size > 0)) {
        size = value.getRealValue();
        unit = value.getUnit();
    }
}

void KVGraphicSVG::scaleToNaturalSize() {
    const float boxWidth = orgRect.right.pt() - orgRect.left.pt();
    const float boxHeight = orgRect.bottom.pt() - orgRect.top.pt();
    // Written as a negated test so that not-a-number extents also leave, and the divisions below
    // never see a zero.
    if (!(boxWidth > 0 && boxHeight > 0))
        return;
    const float sx = orgSizeX * factorOf(orgUnitX) / boxWidth;
    const float sy = orgSizeY * factorOf(orgUnitY) / boxHeight;
    // Takes the smaller ratio. If either is not a number it takes sy, so a width without a factor
    // leaves the decision to the height, while a height without one prevents scaling.
    const float s = (sy < sx || std::isnan(sx) || std::isnan(sy)) ? sy : sx;
    if (!(s > kLargestUnscaledRatio))
        return;
    // A 100 by 50 point box with a size of 1000 by 400 points has ratios 10 and 8, so it grows by
    // 8 to 800 by 400. Left and top are scaled too, which keeps the offset in proportion.
    orgRect = {KVLength(orgRect.left.pt() * s), KVLength(orgRect.top.pt() * s), KVLength(orgRect.right.pt() * s),
               KVLength(orgRect.bottom.pt() * s)};
}

void KVGraphicSVG::checkWellFormed() {
    std::istream* source = getLocalStream();
    if (!source)
        return;
    // Declared outside the try block so that the stream outlives the parser reading from it.
    const std::unique_ptr<std::istream> document(KvoCommon::KVUri::getGzipStream(*source));
    try {
        const KvoCommon::KVPtr<KvoCommon::KVXmlParser> parser = KvoCommon::KVXmlUtil::createXmlParser(
            document.get(), KVEmptyString::EMPTY_VALUE, KVEmptyString::EMPTY_VALUE);
        parser->setOption(KvoCommon::KVXmlParser::OPTION_CHECK_ONLY, 1);
        parser->setOption(KvoCommon::KVXmlParser::OPTION_READ_LIMIT, kMaxSvgCheckBytes);
        // Every step reads further into the document; the last one answers the end.
        while (parser->step() != KvoCommon::KVXmlParser::STEP_END) {
        }
    } catch (const KVError& parseError) {
        // Copies the parser's error to keep its other details, then changes the code and message.
        // The picture stays usable with the size already read.
        KVError warning = parseError;
        warning.setCode(KVWARN_SVG_PARSE);
        warning.setMessage(UNICODE_STRING_SIMPLE("SVG parse error.\nReason : ") + parseError.getMessage());
        setError(warning);
    }
}

}  // namespace KvoGraphic
