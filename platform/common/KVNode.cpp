#include "common/KVNode.h"

#include <algorithm>
#include <cstdint>

#include "common/KVCommonErrors.h"
#include "common/KVDocument.h"
#include "common/KVError.h"

namespace KvoCommon {

KVNode::KVNode(Kind kind, KVPtr<DocumentLink> link, const KVName& ns, const KVName& prefix, const KVName& name,
               std::string text)
    : kind_(kind), link_(std::move(link)), namespace_(ns), prefix_(prefix), name_(name), text_(std::move(text)) {}

KVNode::~KVNode() {
    for (const KVPtr<KVNode>& child : children_)
        child->parent_ = nullptr;
}

void KVNode::Values::rebuild(size_t capacity, size_t offset, size_t count, std::string_view text) {
    char* block = static_cast<char*>(KVBlockPool::allocate(capacity));
    // The old block stays until the end, as text may lie in it.
    const size_t tail = size_ - offset - count;
    if (offset > 0)
        std::memcpy(block, data_, offset);
    if (!text.empty())
        std::memcpy(block + offset, text.data(), text.size());
    if (tail > 0)
        std::memcpy(block + offset + text.size(), data_ + offset + count, tail);
    KVBlockPool::release(data_, capacity_);
    data_ = block;
    capacity_ = capacity;
}

KVDocument* KVNode::getOwnerDocument() const { return link_ ? link_->document : nullptr; }

namespace {

std::string utf8(const UnicodeString& text) {
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

UnicodeString unicode(std::string_view bytes) {
    return UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
}

void appendTextOf(const KVNode& node, std::string& text) {
    if (node.isTextNode())
        text += node.getUtf8Text();
    for (const KVPtr<KVNode>& child : node.getChildren())
        appendTextOf(*child, text);
}

}  // namespace

UnicodeString KVNode::getTextValue() const {
    std::string text;
    appendTextOf(*this, text);
    return unicode(text);
}

UnicodeString KVNode::getAttribute(const KVName& name) const {
    for (size_t i = 0; i < attributes_.size(); ++i)
        if (attributes_[i].name == name)
            return unicode(getUtf8Attribute(i).second);
    return UnicodeString();
}

std::vector<std::pair<KVName, UnicodeString>> KVNode::getAttributes() const {
    std::vector<std::pair<KVName, UnicodeString>> attributes;
    attributes.reserve(attributes_.size());
    for (size_t i = 0; i < attributes_.size(); ++i) {
        const auto [key, value] = getUtf8Attribute(i);
        attributes.emplace_back(key, unicode(value));
    }
    return attributes;
}

void KVNode::setAttribute(const KVName& name, const KVValue& value) { setAttributeUtf8(name, utf8(value.toString())); }

void KVNode::setOrAddAttributeUtf8(const KVName& name, std::string_view value) {
    if (kind_ != ELEMENT_NODE)
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"Only an element has attributes"));
    // Offsets are 32-bit: an element's values stay below 4 GiB together.
    if (value.size() > UINT32_MAX - values_.size())
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"An element's attribute values are too long"));
    // Values lie in the order of their slots; a value is replaced in place, and the values after
    // it move by the difference in size.
    const uint64_t bit = nameBit(name);
    if (heldNames_ & bit) {
        for (size_t i = 0; i < attributes_.size(); ++i) {
            AttributeSlot& slot = attributes_[i];
            if (slot.name != name)
                continue;
            values_.replace(slot.offset, slot.size, value);
            const auto newSize = static_cast<uint32_t>(value.size());
            for (size_t later = i + 1; later < attributes_.size(); ++later)
                attributes_[later].offset = attributes_[later].offset - slot.size + newSize;
            slot.size = newSize;
            return;
        }
    }
    appendAttribute(name, value);
}

void KVNode::detach() {
    if (!parent_)
        return;
    KVNode* parent = std::exchange(parent_, nullptr);
    auto& siblings = parent->children_;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [this](const KVPtr<KVNode>& n) { return n.get() == this; }));
}

KVNode* KVNode::appendChild(const KVPtr<KVNode>& child) {
    if (!child || kind_ == TEXT_NODE || child->kind_ == DOCUMENT_NODE)
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"A node cannot go there"));
    if (kind_ == DOCUMENT_NODE && (!child->isElement() || !children_.empty()))
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"A document holds one element"));
    // Going up from here ends at the root of this tree.
    for (const KVNode* n = this; n; n = n->parent_)
        if (n == child.get())
            throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"A node cannot go below itself"));
    const KVPtr<KVNode> keep = child;  // detaching may drop the last other reference
    keep->detach();
    keep->parent_ = this;
    children_.push_back(keep);
    return keep.get();
}

KVNode* KVNode::appendText(const UnicodeString& text) { return appendTextUtf8(utf8(text)); }

KVNode* KVNode::appendTextUtf8(std::string_view text) {
    return appendChild(KVPtr<KVNode>(new KVNode(TEXT_NODE, link_, KVName(), KVName(), KVName(), std::string(text))));
}

}  // namespace KvoCommon
