/*
 * Writes one worksheet or cached cell as an XML element and links it to its number format. The
 * constructor stores the format index as "ifmt" and registers the element, so that trigger can
 * later derive the "format" element from it. toXML then picks the form of the content by the
 * cell's type.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/CSeriesDataElement.h"

#include <utility>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/handlers/axes/CFormat.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "KvoGraphic/Vexum/chart/FormatDouble.h"
#include "KvoGraphic/Vexum/chart/handlers/text/TextPartList.h"

namespace Vexum {

using KvoGraphicVexum::XlsCell;

CSeriesDataElement::CSeriesDataElement(KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context, XlsCell cell,
                                       std::string_view name, bool textAsParts)
    : CVexumBase(nullptr, workbook, context, name), cell_(std::move(cell)), textAsParts_(textAsParts) {
    // An XF index of 0xFFFF means the cell has no XF, and without a workbook none can be looked
    // up.
    if (cell_.xfIndex == 0xFFFF || !workbook)
        return;
    const KvoGraphicVexum::XlsXF* xf = nullptr;
    workbook->getXFRecord(cell_.xfIndex, &xf);
    // Format index 0 is treated like no format: no "ifmt" and no registration.
    if (!xf || xf->formatIndex == 0)
        return;
    getAttributes().set(static_cast<unsigned short>(xf->formatIndex), "ifmt");
    if (context)
        context->addSource(kFormatResolver, this);
}

std::unique_ptr<CVexumBase> CSeriesDataElement::trigger() { return CFormat::forFormatIndexOf(*this); }

void CSeriesDataElement::toXML(KvoCommon::KVNode& parent, KvoCommon::KVDocument& document) {
    if (isSuppressed())
        return;
    KvoCommon::KVPtr<KvoCommon::KVNode> element = makeElement(document);
    switch (cell_.type) {
    case XlsCell::kText:
        if (textAsParts_)
            TextPartList(&document, cell_.text).write(*element);
        else
            element->appendText(cell_.text);
        break;
    case XlsCell::kShortInteger:
    case XlsCell::kInteger:
        // Numbers are written as their ASCII digits (the texts of textValue and formatDouble).
        element->appendTextUtf8(std::to_string(static_cast<unsigned long>(cell_.intValue)));
        break;
    case XlsCell::kNumber:
        element->appendTextUtf8(formatDoubleText(cell_.numValue));
        break;
    // A blank cell still yields an empty element, so the point keeps its place among its siblings.
    default:
        break;
    }
    parent.appendChild(std::move(element));
}

}  // namespace Vexum
