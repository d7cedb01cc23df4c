#include "common/KVNode.h"

#include <algorithm>

#include "common/KVCommonErrors.h"
#include "common/KVDocument.h"
#include "common/KVError.h"

namespace KvoCommon {

KVNode::KVNode(Kind kind, KVPtr<DocumentLink> link, const KVName& ns, const KVName& prefix, const KVName& name,
               const UnicodeString& text)
    : kind_(kind), link_(std::move(link)), namespace_(ns), prefix_(prefix), name_(name), text_(text) {}

KVNode::~KVNode() {
    for (const KVPtr<KVNode>& child : children_)
        child->parent_ = nullptr;
}

KVDocument* KVNode::getOwnerDocument() const { return link_ ? link_->document : nullptr; }

UnicodeString KVNode::getTextValue() const {
    if (kind_ == TEXT_NODE)
        return text_;
    UnicodeString text;
    for (const KVPtr<KVNode>& child : children_)
        text += child->getTextValue();
    return text;
}

UnicodeString KVNode::getAttribute(const KVName& name) const {
    for (const auto& [key, value] : attributes_)
        if (key == name)
            return value;
    return UnicodeString();
}

void KVNode::setAttribute(const KVName& name, const KVValue& value) {
    if (kind_ != ELEMENT_NODE)
        throw KVError(KV_ERROR_XML_TREE, UnicodeString(u"Only an element has attributes"));
    const UnicodeString text = value.toString();
    for (auto& [key, old] : attributes_) {
        if (key == name) {
            old = text;
            return;
        }
    }
    attributes_.emplace_back(name, text);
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

KVNode* KVNode::appendText(const UnicodeString& text) {
    return appendChild(KVPtr<KVNode>(new KVNode(TEXT_NODE, link_, KVName(), KVName(), KVName(), text)));
}

}  // namespace KvoCommon
