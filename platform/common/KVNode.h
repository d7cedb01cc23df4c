#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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
    std::string_view getUtf8AttributeValues() const { return attributes_.values(); }
    std::pair<KVName, std::string_view> getUtf8Attribute(size_t index) const {
        const AttributeSlot& slot = attributes_[index];
        return {slot.name, std::string_view(attributes_.values().data() + slot.offset, slot.size)};
    }
    // Sets an element's attribute to the value's text form, replacing one of the same name.
    void setAttribute(const KVName& name, const KVValue& value);
    // Sets an element's attribute to a UTF-8 text (bytes that are not UTF-8 are written as U+FFFD),
    // replacing one of the same name.
    void setAttributeUtf8(const KVName& name, std::string_view value) {
        // A name the element does not hold, with room made for it, is appended here.
        const KVName key = name;
        const uint64_t bit = nameBit(key);
        if (kind_ == ELEMENT_NODE && !(heldNames_ & bit) && attributes_.hasRoom(value.size())) {
            heldNames_ |= bit;
            attributes_.appendInRoom(key, value);
        } else {
            setOrAddAttributeUtf8(name, value);
        }
    }
    // Makes room for `count` attributes or children, so that adding as many allocates once (for
    // attributes, with values of a few bytes each).
    void reserveAttributes(size_t count) {
        if (count > UINT32_MAX / (sizeof(AttributeSlot) + kReservedValueBytes))
            tooManyAttributes();
        attributes_.reserve(count, count * kReservedValueBytes);
    }
    void reserveChildren(size_t count) { children_.reserve(count); }

    // Appends `child`, taking it from its former parent. A text node takes no children, the
    // document takes one element only, and no node can go below itself: KV_ERROR_XML_TREE.
    KVNode* appendChild(const KVPtr<KVNode>& child);
    // The same, taking over the caller's reference: a new node is appended without counting one
    // more reference and dropping it again.
    KVNode* appendChild(KVPtr<KVNode>&& child);
    // Appends a new text node.
    KVNode* appendText(const UnicodeString& text);
    // Appends a new text node of a UTF-8 text (bytes that are not UTF-8 are written as U+FFFD).
    KVNode* appendTextUtf8(std::string_view text);
    // A text node's text as kept (UTF-8); empty for other nodes.
    const std::string& getUtf8Text() const { return text_ ? *text_ : noText(); }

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
    static const std::string& noText();
    [[noreturn]] static void tooManyAttributes();
    void setOrAddAttributeUtf8(const KVName& name, std::string_view value);

    // What a write of the node reads comes first, in as few cache lines as may be: the names,
    // the tree links, then the attributes with their own room last.
    Kind kind_;
    KVName namespace_;
    KVName prefix_;
    KVName name_;
    KVNode* parent_ = nullptr;
    KVPtr<DocumentLink> link_;
    Children children_;
    // A bit for each name number modulo 64 that the attributes hold (see nameBit).
    uint64_t heldNames_ = 0;
    // A text node's text; elements, the most nodes, keep none.
    std::unique_ptr<std::string> text_;
    // An attribute's name and where its value lies among the values.
    struct AttributeSlot {
        KVName name;
        uint32_t offset;
        uint32_t size;
    };
    static constexpr size_t kReservedValueBytes = 8;
    // A bit for each name number modulo 64 that the attributes hold: a name whose bit is clear is
    // not held, so it is appended without a search.
    static uint64_t nameBit(const KVName& name) { return uint64_t{1} << (static_cast<uint32_t>(name.getEnum()) % 64); }

    // The attributes: their slots, then their values one after the other, in one block. An
    // element has a handful of attributes, so the block is the node's own room while they fit,
    // and pooled memory after that. The values stay under 4 GiB together.
    class Attributes {
    public:
        Attributes() = default;
        Attributes(const Attributes&) = delete;
        Attributes& operator=(const Attributes&) = delete;
        ~Attributes() {
            if (block_ != own_)
                KVBlockPool::release(block_, blockSize());
        }

        size_t size() const { return count_; }
        const AttributeSlot& operator[](size_t index) const { return slots()[index]; }
        AttributeSlot& operator[](size_t index) { return slots()[index]; }
        std::string_view values() const { return {valueData(), valueSize_}; }
        // Whether one more attribute with a value of `bytes` bytes fits in the block.
        bool hasRoom(size_t bytes) const { return count_ < slotCapacity_ && valueCapacity_ - valueSize_ >= bytes; }
        // Appends an attribute that fits in the block (hasRoom). The fields are read once, before
        // the writes, which the compiler cannot move past stores into the block.
        void appendInRoom(KVName name, std::string_view value) {
            const uint32_t count = count_;
            const uint32_t offset = valueSize_;
            const auto size = static_cast<uint32_t>(value.size());
            AttributeSlot* const slot = slots() + count;
            char* const at = valueData() + offset;
            count_ = count + 1;
            valueSize_ = offset + size;
            copyShort(at, value);
            *slot = AttributeSlot{name, offset, size};
        }
        // Makes room for `slots` attributes and `bytes` bytes of values in all.
        void reserve(size_t slots, size_t bytes) {
            if ((slots <= slotCapacity_ && bytes <= valueCapacity_) || takeOwnRoom(slots, bytes))
                return;
            rebuild(std::max<size_t>(slots, slotCapacity_), std::max<size_t>(bytes, valueCapacity_), valueSize_, 0, {});
        }
        // Appends an attribute, making room as needed; the value may lie in these values.
        void append(const KVName& name, std::string_view value);
        // Replaces the value of the attribute at `index`; the value may lie in these values.
        void replace(size_t index, std::string_view value);

    private:
        static constexpr size_t kOwnRoom = 128;

        AttributeSlot* slots() { return reinterpret_cast<AttributeSlot*>(block_); }
        const AttributeSlot* slots() const { return reinterpret_cast<const AttributeSlot*>(block_); }
        char* valueData() { return block_ + slotCapacity_ * sizeof(AttributeSlot); }
        const char* valueData() const { return block_ + slotCapacity_ * sizeof(AttributeSlot); }
        size_t blockSize() const { return slotCapacity_ * sizeof(AttributeSlot) + valueCapacity_; }
        // Takes the node's own room for `slots` slots and at least `bytes` bytes of values (all its
        // bytes past the slots) when the attributes are none yet and that fits.
        bool takeOwnRoom(size_t slots, size_t bytes) {
            if (count_ != 0 || block_ != own_ || slots > kOwnRoom / sizeof(AttributeSlot) ||
                bytes > kOwnRoom - slots * sizeof(AttributeSlot))
                return false;
            slotCapacity_ = static_cast<uint32_t>(slots);
            valueCapacity_ = static_cast<uint32_t>(kOwnRoom - slots * sizeof(AttributeSlot));
            return true;
        }
        // Moves the attributes into a block of `slots` slots and `bytes` bytes of values, with
        // `text` in place of the `count` value bytes at `offset` (the slots are the caller's to
        // set), then gives the old block back.
        void rebuild(size_t slots, size_t bytes, size_t offset, size_t count, std::string_view text);

        char* block_ = own_;
        uint32_t count_ = 0;
        uint32_t slotCapacity_ = 0;
        uint32_t valueSize_ = 0;
        uint32_t valueCapacity_ = 0;
        alignas(AttributeSlot) char own_[kOwnRoom];
    };

    Attributes attributes_;
};

}  // namespace KvoCommon
