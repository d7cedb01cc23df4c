#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

#include "common/KVBlockPool.h"
#include "common/KVName.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KVShortCopy.h"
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
    // All the values together, in the order of the attributes.
    std::string_view getUtf8AttributeValues() const { return values_.view(); }
    std::pair<KVName, std::string_view> getUtf8Attribute(size_t index) const {
        const AttributeSlot& slot = attributes_[index];
        return {slot.name, std::string_view(values_.data() + slot.offset, slot.size)};
    }
    // Sets an element's attribute to the value's text form, replacing one of the same name.
    void setAttribute(const KVName& name, const KVValue& value);
    // Sets an element's attribute to a UTF-8 text (bytes that are not UTF-8 are written as U+FFFD),
    // replacing one of the same name.
    void setAttributeUtf8(const KVName& name, std::string_view value) {
        // A name the element does not hold, with room made for it, is appended here.
        if (kind_ == ELEMENT_NODE && !(heldNames_ & nameBit(name)) && attributes_.size() < attributes_.capacity() &&
            values_.hasRoom(value.size()) && value.size() <= UINT32_MAX - values_.size())
            appendAttribute(name, value);
        else
            setOrAddAttributeUtf8(name, value);
    }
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
    void setOrAddAttributeUtf8(const KVName& name, std::string_view value);
    // Appends an attribute of a name the element does not hold, whose value keeps the values
    // under 4 GiB.
    void appendAttribute(const KVName& name, std::string_view value) {
        heldNames_ |= nameBit(name);
        attributes_.push_back(AttributeSlot{name, static_cast<uint32_t>(values_.size()), static_cast<uint32_t>(value.size())});
        values_.append(value);
    }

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
    // A bit for each name number modulo 64 that the attributes hold: a name whose bit is clear is
    // not held, so it is appended without a search.
    static uint64_t nameBit(const KVName& name) { return uint64_t{1} << (static_cast<uint32_t>(name.getEnum()) % 64); }

    // The attributes' values one after the other, in one block of pooled memory.
    class Values {
    public:
        Values() = default;
        Values(const Values&) = delete;
        Values& operator=(const Values&) = delete;
        ~Values() { KVBlockPool::release(data_, capacity_); }

        const char* data() const { return data_; }
        std::string_view view() const { return {data_, size_}; }
        size_t size() const { return size_; }
        bool hasRoom(size_t count) const { return capacity_ - size_ >= count; }
        void reserve(size_t capacity) {
            if (capacity > capacity_)
                rebuild(capacity, size_, 0, {});
        }
        // Appends text, which may lie in these values.
        void append(std::string_view text) {
            if (capacity_ - size_ < text.size())
                rebuild(std::max(capacity_ * 2, size_ + text.size()), size_, 0, text);
            else
                copyShort(data_ + size_, text);
            size_ += text.size();
        }
        // Replaces `count` bytes at `offset` by text, which may lie in these values.
        void replace(size_t offset, size_t count, std::string_view text) {
            rebuild(std::max(capacity_, size_ - count + text.size()), offset, count, text);
            size_ = size_ - count + text.size();
        }

    private:
        // Moves the values into a new block of `capacity` bytes with `text` in place of the `count`
        // bytes at `offset` (the size is the caller's to set), then gives the old block back.
        void rebuild(size_t capacity, size_t offset, size_t count, std::string_view text);

        char* data_ = nullptr;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };

    std::string text_;
    std::vector<AttributeSlot, KVPoolAllocator<AttributeSlot>> attributes_;
    Values values_;
    uint64_t heldNames_ = 0;
    Children children_;
    KVNode* parent_ = nullptr;
};

}  // namespace KvoCommon
