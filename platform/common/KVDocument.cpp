#include "common/KVDocument.h"

#include <string>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <vector>

#include "common/KVCommonErrors.h"
#include "common/KVError.h"

namespace KvoCommon {

namespace {

constexpr size_t kFlushSize = 1 << 16;

bool isXmlChar(UChar32 c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The namespace an element is written in, with its prefix: its own, else its parent's.
std::pair<KVName, KVName> effectiveNamespace(const KVNode* node) {
    for (; node && node->isElement(); node = node->getParent())
        if (!node->getNamespace().isEmpty())
            return {node->getNamespace(), node->getPrefix()};
    return {};
}

class Writer {
public:
    explicit Writer(std::ostream& out) : out_(out) {}
    ~Writer() { flush(); }

    void raw(const char* text) { buffer_ += text; }

    void escaped(const UnicodeString& text, bool attribute) {
        for (int32_t i = 0; i < text.length(); i += U16_LENGTH(text.char32At(i))) {
            const UChar32 c = text.char32At(i);
            switch (c) {
            case u'&': buffer_ += "&amp;"; break;
            case u'<': buffer_ += "&lt;"; break;
            case u'>': buffer_ += "&gt;"; break;
            case u'\r': buffer_ += "&#13;"; break;
            case u'"':
                buffer_ += attribute ? "&quot;" : "\"";
                break;
            default: appendUtf8(isXmlChar(c) ? c : 0xFFFD);
            }
        }
        if (buffer_.size() > kFlushSize)
            flush();
    }

    void name(const KVName& prefix, const KVName& local) {
        if (!prefix.isEmpty()) {
            escaped(prefix.toString(), true);
            buffer_ += ':';
        }
        escaped(local.toString(), true);
    }

    // Writes `node` and what is below it; `scope` holds the namespace bindings declared around it.
    void node(const KVNode& n, std::vector<std::pair<KVName, KVName>>& scope) {
        if (n.isTextNode()) {
            escaped(n.getTextValue(), false);
            return;
        }
        if (!n.isElement()) {
            for (const KVPtr<KVNode>& child : n.getChildren())
                node(*child, scope);
            return;
        }
        const auto [ns, prefix] = effectiveNamespace(&n);
        buffer_ += '<';
        name(prefix, n.getName());
        const size_t scopeSize = scope.size();
        if (boundNamespace(scope, prefix) != ns) {
            buffer_ += " xmlns";
            if (!prefix.isEmpty()) {
                buffer_ += ':';
                escaped(prefix.toString(), true);
            }
            buffer_ += "=\"";
            escaped(ns.toString(), true);
            buffer_ += '"';
            scope.emplace_back(prefix, ns);
        }
        for (const auto& [key, value] : n.getAttributes()) {
            buffer_ += ' ';
            escaped(key.toString(), true);
            buffer_ += "=\"";
            escaped(value, true);
            buffer_ += '"';
        }
        if (n.getChildren().empty()) {
            buffer_ += "/>";
        } else {
            buffer_ += '>';
            for (const KVPtr<KVNode>& child : n.getChildren())
                node(*child, scope);
            buffer_ += "</";
            name(prefix, n.getName());
            buffer_ += '>';
        }
        scope.resize(scopeSize);
    }

private:
    static KVName boundNamespace(const std::vector<std::pair<KVName, KVName>>& scope, const KVName& prefix) {
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->first == prefix)
                return it->second;
        return KVName();
    }

    void appendUtf8(UChar32 c) {
        char bytes[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, c);
        buffer_.append(bytes, static_cast<size_t>(length));
    }

    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    std::ostream& out_;
    std::string buffer_;
};

}  // namespace

KVDocument::KVDocument() : KVNode(DOCUMENT_NODE, KVPtr<DocumentLink>(new DocumentLink), KVName(), KVName(), KVName()) {
    getLink()->document = this;
}

KVDocument::~KVDocument() { getLink()->document = nullptr; }

KVPtr<KVNode> KVDocument::createElement(const KVName& name) { return createElement(KVName(), KVName(), name); }

KVPtr<KVNode> KVDocument::createElement(const KVName& ns, const KVName& prefix, const KVName& localName) {
    if (localName.isEmpty())
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"An element needs a name"));
    return KVPtr<KVNode>(new KVNode(ELEMENT_NODE, getLink(), ns, prefix, localName));
}

KVPtr<KVNode> KVDocument::createTextNode(const UnicodeString& text) {
    return KVPtr<KVNode>(new KVNode(TEXT_NODE, getLink(), KVName(), KVName(), KVName(), text));
}

KVNode* KVDocument::getDocumentElement() const {
    return getChildren().empty() ? nullptr : getChildren().front().get();
}

void KVDocument::save(std::ostream& out, const KVNode* node, const UnicodeString& encoding) const {
    if (!encoding.isEmpty() && encoding.caseCompare(UnicodeString(u"UTF-8"), U_FOLD_CASE_DEFAULT) != 0)
        throw KVError(KV_ERROR_XML_ENCODING, UnicodeString(u"The XML writer writes UTF-8 only, not ") + encoding);
    Writer writer(out);
    std::vector<std::pair<KVName, KVName>> scope;
    if (!node) {
        writer.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        writer.node(*this, scope);
        writer.raw("\n");
    } else {
        writer.node(*node, scope);
    }
}

}  // namespace KvoCommon
