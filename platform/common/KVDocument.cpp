#include "common/KVDocument.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

#include "common/KVCommonErrors.h"
#include "common/KVError.h"
#include "common/KVNameTable.h"

namespace KvoCommon {

namespace {

constexpr size_t kFlushSize = 1 << 16;
// Room the writer makes at its start: enough for a chart document, so its text grows rarely.
constexpr size_t kFirstBufferSize = 1 << 13;

bool isXmlChar(UChar32 c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Which bytes are written as they stand in text and in attributes: ASCII from the space on, but
// for & < > and ".
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (unsigned c = 0x20; c < 0x80; ++c)
        plain[c] = c != '&' && c != '<' && c != '>' && c != '"';
    return plain;
}();

bool isPlain(unsigned char c) { return kPlain[c]; }

// What an ASCII byte is written as, or empty when it is written as it stands.
std::string_view asciiEscape(unsigned char c, bool attribute) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '"': return attribute ? "&quot;" : std::string_view();
    default: return c < 0x20 && c != '\t' && c != '\n' ? kReplacement : std::string_view();
    }
}

// The namespace an element is written in, with its prefix: its own, else its parent's.
std::pair<KVName, KVName> effectiveNamespace(const KVNode* node) {
    for (; node && node->isElement(); node = node->getParent())
        if (!node->getNamespace().isEmpty())
            return {node->getNamespace(), node->getPrefix()};
    return {};
}

// The most bytes that escaping writes for one byte of text ("&quot;").
constexpr size_t kMostEscapedPerByte = 6;

// Writes UTF-8 text escaped at `out`, which has room for kMostEscapedPerByte bytes per byte of
// text, copying the runs that need no escape whole; returns the end. A byte sequence that is not
// UTF-8, and a character that XML 1.0 does not allow, become U+FFFD.
char* escapeInto(char* out, std::string_view text, bool attribute) {
    size_t run = 0;
    for (size_t i = 0; i < text.size();) {
        // Plain bytes are passed over in a tight loop; only the others are looked at.
        while (i < text.size() && isPlain(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t at = i;
        std::string_view replacement;
        if (c < 0x80) {
            replacement = asciiEscape(c, attribute);
            ++i;
        } else {
            // One character, decoded from at most its four bytes.
            int32_t length = 0;
            UChar32 decoded = 0;
            U8_NEXT(text.data() + at, length, static_cast<int32_t>(std::min<size_t>(text.size() - at, 4)), decoded);
            i += static_cast<size_t>(length);
            if (decoded < 0 || !isXmlChar(decoded))
                replacement = kReplacement;
        }
        if (replacement.empty())
            continue;
        out = std::copy(text.data() + run, text.data() + at, out);
        out = std::copy(replacement.begin(), replacement.end(), out);
        run = i;
    }
    return std::copy(text.data() + run, text.data() + text.size(), out);
}

// The document text being made: room is made before each piece, so pieces are copied straight
// into it; it goes to the stream when it grows past kFlushSize, and at the end.
class Writer {
public:
    explicit Writer(std::ostream& out) : out_(out), buffer_(kFirstBufferSize) {}
    ~Writer() { flush(); }

    void raw(std::string_view text) { end_ = copy(text, room(text.size())); }

    // A shared name's text, escaped. The name table keeps its texts for as long as the process
    // runs, so the texts of names that need no escape are remembered per thread in slots chosen by
    // number, each slot a number and the table's text; a name written again costs a comparison.
    const std::string& nameText(const KVName& name) {
        struct PlainName {
            int32_t number = 0;
            const std::string* text = nullptr;
        };
        thread_local std::array<PlainName, 1024> plainNames;
        const int32_t number = name.getEnum();
        PlainName& slot = plainNames[(static_cast<uint32_t>(number) * 2654435761u) >> 22];
        if (slot.text && slot.number == number)
            return *slot.text;
        const std::string& text = KVNameTable::getSharedNameUtf8(number);
        if (std::all_of(text.begin(), text.end(), [](char c) { return isPlain(static_cast<unsigned char>(c)); })) {
            slot = {number, &text};
            return text;
        }
        escapedName_.resize(text.size() * kMostEscapedPerByte);
        escapedName_.resize(static_cast<size_t>(escapeInto(escapedName_.data(), text, true) - escapedName_.data()));
        return escapedName_;
    }

    // Writes `node` and what is below it; `scope` holds the namespace bindings declared around it,
    // `outer` the namespace (with its prefix) that an element without one of its own is written in.
    void node(const KVNode& n, std::vector<std::pair<KVName, KVName>>& scope, const std::pair<KVName, KVName>& outer) {
        if (n.isTextNode()) {
            const std::string& text = n.getUtf8Text();
            end_ = escapeInto(room(text.size() * kMostEscapedPerByte), text, false);
            return;
        }
        if (!n.isElement()) {
            for (const KVPtr<KVNode>& child : n.getChildren())
                node(*child, scope, {});
            return;
        }
        const std::pair<KVName, KVName> own =
            n.getNamespace().isEmpty() ? outer : std::pair<KVName, KVName>(n.getNamespace(), n.getPrefix());
        const auto& [ns, prefix] = own;
        raw("<");
        name(prefix, n.getName());
        const size_t scopeSize = scope.size();
        if (boundNamespace(scope, prefix) != ns) {
            raw(" xmlns");
            if (!prefix.isEmpty()) {
                raw(":");
                raw(nameText(prefix));
            }
            raw("=\"");
            raw(nameText(ns));
            raw("\"");
            scope.emplace_back(prefix, ns);
        }
        for (size_t i = 0; i < n.getAttributeCount(); ++i) {
            const auto [key, value] = n.getUtf8Attribute(i);
            const std::string& keyText = nameText(key);
            char* at = room(keyText.size() + 4 + value.size() * kMostEscapedPerByte);
            *at++ = ' ';
            at = copy(keyText, at);
            *at++ = '=';
            *at++ = '"';
            at = escapeInto(at, value, true);
            *at++ = '"';
            end_ = at;
        }
        if (n.getChildren().empty()) {
            raw("/>");
        } else {
            raw(">");
            for (const KVPtr<KVNode>& child : n.getChildren())
                node(*child, scope, own);
            raw("</");
            name(prefix, n.getName());
            raw(">");
        }
        scope.resize(scopeSize);
    }

private:
    static char* copy(std::string_view text, char* at) { return std::copy(text.begin(), text.end(), at); }

    // Where `count` more bytes go; the text is written out first when it has grown past
    // kFlushSize, and the buffer grows when that leaves too little room.
    char* room(size_t count) {
        if (used() > kFlushSize)
            flush();
        if (buffer_.size() - used() < count) {
            const size_t size = used();
            buffer_.resize(std::max(buffer_.size() * 2, size + count));
            end_ = buffer_.data() + size;
        }
        return end_;
    }
    size_t used() const { return static_cast<size_t>(end_ - buffer_.data()); }

    void name(const KVName& prefix, const KVName& local) {
        if (!prefix.isEmpty()) {
            raw(nameText(prefix));
            raw(":");
        }
        raw(nameText(local));
    }

    static KVName boundNamespace(const std::vector<std::pair<KVName, KVName>>& scope, const KVName& prefix) {
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->first == prefix)
                return it->second;
        return KVName();
    }

    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(used()));
        end_ = buffer_.data();
    }

    std::ostream& out_;
    std::vector<char> buffer_;
    char* end_ = buffer_.data();
    // The text of the name last written that needs escapes.
    std::string escapedName_;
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
    std::string bytes;
    text.toUTF8String(bytes);
    return KVPtr<KVNode>(new KVNode(TEXT_NODE, getLink(), KVName(), KVName(), KVName(), std::move(bytes)));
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
        writer.node(*this, scope, {});
        writer.raw("\n");
    } else {
        writer.node(*node, scope, effectiveNamespace(node->getParent()));
    }
}

}  // namespace KvoCommon
