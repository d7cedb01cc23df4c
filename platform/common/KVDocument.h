#pragma once
#include <ostream>
#include <unicode/unistr.h>

#include "common/KVName.h"
#include "common/KVNode.h"
#include "common/KVPtr.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// An XML document built in memory and written as text.
class KVO_EXPORT KVDocument : public KVNode {
    KVO_TYPE_IDENTITY(KVDocument, KVNode, 0x5B1E7A02u)

public:
    KVDocument();
    ~KVDocument() override;

    // A new element without a namespace of its own; an empty name raises KV_ERROR_XML_TREE.
    KVPtr<KVNode> createElement(const KVName& name);
    // A new element in a namespace, written with `prefix` (the empty name: as the default one).
    KVPtr<KVNode> createElement(const KVName& ns, const KVName& prefix, const KVName& localName);
    KVPtr<KVNode> createTextNode(const UnicodeString& text);

    // The root element, or null.
    KVNode* getDocumentElement() const;

    // Writes `node` (null: the whole document, with the XML declaration) as UTF-8 XML text. Text
    // escapes & < > and CR (as "&#13;"), attributes also ", and characters that XML 1.0 does not
    // allow become U+FFFD. A node is written with the namespace declarations it needs. The
    // encoding must be empty or "UTF-8" (else KV_ERROR_XML_ENCODING).
    void save(std::ostream& out, const KVNode* node = nullptr, const UnicodeString& encoding = UnicodeString()) const;
};

}  // namespace KvoCommon
