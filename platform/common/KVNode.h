#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

#include "common/KVBlockPool.h"
#include "common/KVName.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KVValue.h"
#include "common/KvoExport.h"

namespace KvoCommon {

class KVDocument;

// A node of a KVDocument: an element (name, namespace, prefix, attributes, children), a text, or
// the document itself. Parents hold their children; a node knows its document without holding it
// (after the document is gone, getOwnerDocument gives null). Texts and attribute values are kept
// as UTF-8, the form they are written in.
class KVO_EXPORT KVNode : public KVRCObject {
    KVO_TYPE_IDENTITY(KVNode, KVRCObject, 0x5B1E7A01u)

public:
    enum Kind : int { ELEMENT_NODE = 1, TEXT_NODE = 3, DOCUMENT_NODE = 9 };

    // A document makes nodes by the hundred: they take pooled memory.
    KVO_POOLED_ALLOCATION

    Kind getKind() const { return kind_; }
    bool isElement() const { return kind_ == ELEMENT_NODE; }
    bool isTextNode() const { return kind_ == TEXT_NODE; }

    const KVName& getName() const { return name_; }
    // The namespace the element was made in; empty for one made without (it is written in the
    // namespace of its parent).
    const KVName& getNamespace() const { return namespace_; }
    const KVName& getPrefix() const { return prefix_; }

    // A text node's text; for an element or the document, the text of all text below it in order.
    UnicodeString getTextValue() const;
    KVDocument* getOwnerDocument() const;
    KVNode* getParent() const { return parent_; }
    // The children in order (in pooled memory, as most elements have a few).
    using Children = std::vector<KVPtr<KVNode>, KVPoolAllocator<KVPtr<KVNode>>>;
    const Children& getChildren() const { return children_; }

    // An element's attribute text; empty when it has none.
    UnicodeString getAttribute(const KVName& name) const;
    // An element's attributes in the order set.
    std::vector<std::pair<KVName, UnicodeString>> getAttributes() const;
    // The attributes as kept: their count, and each one's name and UTF-8 value in the order set.
    size_t getAttributeCount() const { return attributes_.size(); }
    std::pair<KVName, std::string_view> getUtf8Attribute(size_t index) const {
        const AttributeSlot& slot = attributes_[index];
        return {slot.name, std::string_view(values_.data() + slot.offset, slot.size)};
    }
    // Sets an element's attribute to the value's text form, replacing one of the same name.
    void setAttribute(const KVName& name, const KVValue& value);
    // Sets an element's attribute to a UTF-8 text (bytes that are not UTF-8 are written as U+FFFD),
    // replacing one of the same name.
    void setAttributeUtf8(const KVName& name, std::string_view value);
    // Makes room for `count` attributes or children, so that adding as many allocates once (for
    // attributes, with values of a few bytes each).
    void reserveAttributes(size_t count) {
        attributes_.reserve(count);
        values_.reserve(count * kReservedValueBytes);
    }
    void reserveChildren(size_t count) { children_.reserve(count); }

    // Appends `child`, taking it from its former parent. A text node takes no children, the
    // document takes one element only, and no node can go below itself: KV_ERROR_XML_TREE.
    KVNode* appendChild(const KVPtr<KVNode>& child);
    // Appends a new text node.
    KVNode* appendText(const UnicodeString& text);
    // Appends a new text node of a UTF-8 text (bytes that are not UTF-8 are written as U+FFFD).
    KVNode* appendTextUtf8(std::string_view text);
    // A text node's text as kept (UTF-8); empty for other nodes.
    const std::string& getUtf8Text() const { return text_; }

protected:
    friend class KVDocument;

    // Links the nodes of one document to it without holding it.
    struct DocumentLink : KVRCObject {
        KVDocument* document = nullptr;
    };

    KVNode(Kind kind, KVPtr<DocumentLink> link, const KVName& ns, const KVName& prefix, const KVName& name,
           std::string text = std::string());
    ~KVNode() override;

    const KVPtr<DocumentLink>& getLink() const { return link_; }

private:
    void detach();

    Kind kind_;
    KVPtr<DocumentLink> link_;
    KVName namespace_;
    KVName prefix_;
    KVName name_;
    // An attribute's name and where its value lies in values_. An element has a handful of
    // attributes, so the values share one text and the slots one small array, both in pooled memory.
    struct AttributeSlot {
        KVName name;
        uint32_t offset;
        uint32_t size;
    };
    static constexpr size_t kReservedValueBytes = 8;

    std::string text_;
    std::vector<AttributeSlot, KVPoolAllocator<AttributeSlot>> attributes_;
    std::basic_string<char, std::char_traits<char>, KVPoolAllocator<char>> values_;
    Children children_;
    KVNode* parent_ = nullptr;
};

}  // namespace KvoCommon
