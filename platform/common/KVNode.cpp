/*
 * Builds and edits the node tree, and converts between the UTF-8 it keeps and UnicodeString where
 * callers want the latter. Attribute changes that the inline setAttributeUtf8 cannot finish go to
 * setOrAddAttributeUtf8, which replaces a value or appends one, with Attributes::rebuild moving
 * slots and values when a new layout is needed. Tree changes go through appendChild, which checks
 * first, then detaches the child from its former parent and links it, so that parent_ and the
 * parent's children_ agree.
 */
#include "common/KVNode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/KVCommonErrors.h"
#include "common/KVDocument.h"
#include "common/KVError.h"

namespace KvoCommon {

// The text is kept for a text node only; for the other kinds it is dropped and text_ stays null.
KVNode::KVNode(Kind kind, KVPtr<DocumentLink> link, const KVName& ns, const KVName& prefix, const KVName& name,
               std::string text)
    : kind_(kind),
      namespace_(ns),
      prefix_(prefix),
      name_(name),
      link_(std::move(link)),
      text_(kind == TEXT_NODE ? std::make_unique<std::string>(std::move(text)) : nullptr) {}

KVNode::~KVNode() {
    // A child that is referenced elsewhere outlives this node, and its plain parent pointer would
    // dangle if it were not cleared.
    for (const KVPtr<KVNode>& child : children_)
        child->parent_ = nullptr;
}

void KVNode::tooManyAttributes() {
    throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"An element's attributes are too many"));
}

// Leaves count_, valueSize_ and the slots' offsets to the caller, which updates them afterwards;
// until then they describe the old values.
void KVNode::Attributes::rebuild(size_t slots, size_t bytes, size_t offset, size_t count, std::string_view text) {
    if (slots > UINT32_MAX / sizeof(AttributeSlot) || bytes > UINT32_MAX)
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"An element's attribute values are too long"));
    const size_t slotBytes = slots * sizeof(AttributeSlot);
    // This succeeds only while there are no attributes, so there is nothing old to carry over.
    if (takeOwnRoom(slots, bytes)) {
        copyShort(valueData(), text);
        return;
    }
    char* block = static_cast<char*>(KVBlockPool::allocate(slotBytes + bytes));
    // The old block stays until the end, as text may lie in it.
    if (count_ > 0)
        std::memcpy(block, block_, count_ * sizeof(AttributeSlot));
    char* values = block + slotBytes;
    // Where the values start depends on block_ and slotCapacity_, so the old start is taken before
    // either changes.
    const char* old = valueData();
    // The value bytes after the replaced part. With 8 bytes stored, offset 3, count 4 and a text
    // of 5, the tail is 1 byte and moves from 7 to 8.
    const size_t tail = valueSize_ - offset - count;
    if (offset > 0)
        std::memcpy(values, old, offset);
    // reserve passes an empty view whose data is null, which memcpy must not be given even for
    // zero bytes.
    if (!text.empty())
        std::memcpy(values + offset, text.data(), text.size());
    if (tail > 0)
        std::memcpy(values + offset + text.size(), old + offset + count, tail);
    // blockSize() is worked out from the capacities, so the release must come before they are
    // overwritten.
    if (block_ != own_)
        KVBlockPool::release(block_, blockSize());
    block_ = block;
    slotCapacity_ = static_cast<uint32_t>(slots);
    valueCapacity_ = static_cast<uint32_t>(bytes);
}

void KVNode::Attributes::append(const KVName& name, std::string_view value) {
    if (!hasRoom(value.size())) {
        // Room doubles, so that attributes added one by one take a few blocks.
        constexpr size_t kFirstSlots = 4;
        constexpr size_t kFirstBytes = 32;
        // The first short value asks for 4 slots and 32 bytes and gets the node's own room. If the
        // slots run out there, the fifth attribute doubles them to 8 and moves everything to a
        // pooled block.
        const size_t slots = std::max<size_t>({kFirstSlots, size_t{slotCapacity_} * 2, size_t{count_} + 1});
        const size_t bytes = std::max<size_t>({kFirstBytes, size_t{valueCapacity_} * 2, valueSize_ + value.size()});
        rebuild(std::min<size_t>(slots, UINT32_MAX / sizeof(AttributeSlot)), std::min<size_t>(bytes, UINT32_MAX),
                valueSize_, 0, value);
    } else {
        copyShort(valueData() + valueSize_, value);
    }
    // After a rebuild only the value's size may be used, as its bytes may have lain in the block
    // just released.
    slots()[count_++] = AttributeSlot{name, valueSize_, static_cast<uint32_t>(value.size())};
    valueSize_ += static_cast<uint32_t>(value.size());
}

void KVNode::Attributes::replace(size_t index, std::string_view value) {
    // Values lie in the order of their slots; the values after the one replaced move by the
    // difference in size.
    AttributeSlot& slot = slots()[index];
    const size_t newValueSize = valueSize_ - slot.size + value.size();
    // Copied out because `slot` refers into the block that rebuild gives back. An attribute exists
    // here, so rebuild takes a new block even when the size is unchanged.
    const uint32_t offset = slot.offset;
    const uint32_t oldSize = slot.size;
    rebuild(slotCapacity_, std::max<size_t>(valueCapacity_, newValueSize), offset, oldSize, value);
    const auto newSize = static_cast<uint32_t>(value.size());
    AttributeSlot* all = slots();
    all[index].size = newSize;
    // A later offset is at least oldSize, so the subtraction cannot wrap: offset 7 with a value
    // going from 4 to 5 bytes becomes 8.
    for (size_t later = index + 1; later < count_; ++later)
        all[later].offset = all[later].offset - oldSize + newSize;
    valueSize_ = static_cast<uint32_t>(newValueSize);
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

// Goes depth first, so texts join in document order; all bytes are gathered in one string, which
// getTextValue converts once.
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
    // A missing attribute and one with an empty value give the same result.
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
    if (value.size() > UINT32_MAX - attributes_.values().size())
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"An element's attribute values are too long"));
    const uint64_t bit = nameBit(name);
    // A set bit only means the name may be held, as numbers 64 apart share one: 410 and 474 both
    // give bit 26. The search decides, and a name not found is appended.
    if (heldNames_ & bit) {
        for (size_t i = 0; i < attributes_.size(); ++i) {
            if (attributes_[i].name == name) {
                attributes_.replace(i, value);
                return;
            }
        }
    }
    // If append throws, the bit stays set, which costs later calls a search but gives no wrong
    // answer.
    heldNames_ |= bit;
    attributes_.append(name, value);
}

void KVNode::detach() {
    if (!parent_)
        return;
    KVNode* parent = std::exchange(parent_, nullptr);
    auto& siblings = parent->children_;
    // Erasing drops the parent's reference, so the caller must hold one of its own or this node
    // could be destroyed here. The search relies on a node with a parent being among that parent's
    // children.
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [this](const KVPtr<KVNode>& n) { return n.get() == this; }));
}

KVNode* KVNode::appendChild(const KVPtr<KVNode>& child) {
    // `child` may be a slot of its former parent, which detaching takes away: it is copied first.
    return appendChild(KVPtr<KVNode>(child));
}

KVNode* KVNode::appendChild(KVPtr<KVNode>&& child) {
    // The checks all come before detach, so a refused child stays where it was.
    if (!child || kind_ == TEXT_NODE || child->kind_ == DOCUMENT_NODE)
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"A node cannot go there"));
    if (kind_ == DOCUMENT_NODE && (!child->isElement() || !children_.empty()))
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"A document holds one element"));
    // Going up from here ends at the root of this tree.
    for (const KVNode* n = this; n; n = n->parent_)
        if (n == child.get())
            throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"A node cannot go below itself"));
    // Appending a node already among these children moves it to the end: a, b, c becomes b, c, a.
    child->detach();
    // Taken before the move, which gives the caller's reference away.
    KVNode* const appended = child.get();
    children_.push_back(std::move(child));
    appended->parent_ = this;
    return appended;
}

KVNode* KVNode::appendText(const UnicodeString& text) { return appendTextUtf8(utf8(text)); }

KVNode* KVNode::appendTextUtf8(std::string_view text) {
    return appendChild(KVPtr<KVNode>(new KVNode(TEXT_NODE, link_, KVName(), KVName(), KVName(), std::string(text))));
}

// One string shared by nodes without a text, so that getUtf8Text can return a reference for them
// too.
const std::string& KVNode::noText() {
    static const std::string empty;
    return empty;
}

}  // namespace KvoCommon
