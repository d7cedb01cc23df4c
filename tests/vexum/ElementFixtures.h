#pragma once
// Element handlers made by the registry from BiffBuilder records under a parent element, over a
// workbook model whose palette and fonts the tests set, written after the resolvers ran.
#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/ConversionContext.h"
#include "WorkbookFixtures.h"
#include "common/KVDocument.h"
#include "common/KVNameTable.h"

namespace vexumtest {

// A record with the payload that a ByteBuilder made, and its children.
inline kvotest::BiffBuilder rec(uint16_t id, const kvotest::ByteBuilder& payload,
                                const std::vector<kvotest::BiffBuilder>& children = {}) {
    return rec(id, payload.data(), children);
}

// A handler of the given element name over a record, as the parent of the handlers its child
// records make; the target of the font and format resolvers, like the chart root.
class ParentElement : public Vexum::CVexumBase {
public:
    ParentElement(const Vexum::RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                  Vexum::ConversionContext* context, std::string name)
        : CVexumBase(&record, workbook, context, std::move(name)) {
        context->addTarget(Vexum::kFontResolver, this);
        context->addTarget(Vexum::kFormatResolver, this);
        initHandler();
    }
};

// A workbook model whose palette entry i is the colour #0000ii (64 entries).
class PaletteWorkbook : public ProbeReader {
public:
    PaletteWorkbook() {
        globals_.palette.clear();
        for (uint32_t i = 0; i < 64; ++i) globals_.palette.push_back(KvoCommon::KVColor(i));
    }
};

// The XML of the elements that records make under a parent element, after the resolvers ran;
// the adopted fonts and formats come last.
inline std::string elementsXml(KvoGraphicVexum::BiffRecord& workbook, const std::string& parent,
                               const std::vector<kvotest::BiffBuilder>& records) {
    Vexum::RecordReader reader(kvotest::toString(rec(Vexum::RecordReader::kChart, records).data()));
    const std::unique_ptr<Vexum::RecordNode> tree = chartTree(reader);
    Vexum::ConversionContext context;
    ParentElement handler(*tree, &workbook, &context, parent);
    context.resolveAll();
    KvoCommon::KVPtr<KvoCommon::KVDocument> document(new KvoCommon::KVDocument);
    KvoCommon::KVPtr<KvoCommon::KVNode> root = document->createElement(KvoCommon::KVNameTable::getSharedNameEnum(u"r"));
    document->appendChild(root);
    for (Vexum::CVexumBase* child : handler.getChildren()) child->toXML(*root, *document);
    const std::string text = save(*document);
    const size_t begin = text.find("<r>"), end = text.rfind("</r>");
    return begin == std::string::npos || end == std::string::npos ? "" : text.substr(begin + 3, end - begin - 3);
}

}  // namespace vexumtest
