#pragma once
// The XML that a handler writes, for the element tests.
#include <sstream>
#include <string>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVDocument.h"
#include "common/KVNameTable.h"

namespace vexumtest {

// What the handler writes into an element "r" (the XML between its tags).
inline std::string writtenXml(Vexum::CVexumBase& handler) {
    KvoCommon::KVPtr<KvoCommon::KVDocument> document(new KvoCommon::KVDocument);
    KvoCommon::KVPtr<KvoCommon::KVNode> root =
        document->createElement(KvoCommon::KVNameTable::getSharedNameEnum(Vexum::Utf8String("r")));
    handler.toXML(*root, *document);
    document->appendChild(root);
    std::ostringstream out;
    document->save(out);
    const std::string text = out.str();
    const size_t start = text.find("<r>");
    return start == std::string::npos ? std::string() : text.substr(start + 3, text.rfind("</r>") - start - 3);
}

}  // namespace vexumtest
