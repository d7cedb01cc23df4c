/*
 * Builds a tree of element handlers from chart records, then writes it as XML nodes in a second
 * pass. While building, initHandler hands the child records to createChildren, and createChild has
 * the registry make a handler for each one it serves. Writing starts at toXMLRoot, after which
 * toXML and childrenToXML call each other down the tree. Suppression is tested in both passes, so
 * a handler suppressed after it joined children_ is still left out.
 */
#include "KvoGraphic/Vexum/chart/CVexumBase.h"

#include <utility>

#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/HandlerRegistry.h"
#include "KvoGraphic/Vexum/chart/Utf8String.h"
#include "common/KVNameTable.h"

namespace Vexum {

using KvoCommon::KVDocument;
using KvoCommon::KVNode;
using KvoCommon::KVPtr;

CVexumBase::CVexumBase(const RecordNode* record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context,
                       std::string_view name)
    : workbook_(workbook), context_(context), record_(record), name_(&CMultiTypeContainers::intern(name)) {}

CVexumBase::CVexumBase(std::string_view name) : CVexumBase(nullptr, nullptr, nullptr, name) {}

CVexumBase::~CVexumBase() = default;

std::unique_ptr<CVexumBase> CVexumBase::trigger() {
    VEXUM_THROW("CVexumBase::trigger should never been called", CVexumConvertException::kCodeTrigger);
}

void CVexumBase::toXML(KVNode& parent, KVDocument& document) {
    if (suppressed_)
        return;
    childrenToXML(*parent.appendChild(makeElement(document)), document);
}

bool CVexumBase::parse(const RecordNode::Record&) { return true; }

bool CVexumBase::createChildren(const RecordNode::Children& children) {
    for (const auto& node : children)
        createChild(*node);
    return true;
}

void CVexumBase::createChild(const RecordNode& node) {
    if (!registryChildren_)
        registryChildren_ = &HandlerRegistry::getHandlerRegistry().childrenOf(*name_);
    std::unique_ptr<CVexumBase> handler = HandlerRegistry::createHandler(*registryChildren_, node, workbook_, context_);
    if (handler && !handler->isSuppressed())
        children_.push_back(std::move(handler));
}

// The virtual calls here reach the class whose constructor is running, so a record handler calls
// this from its own constructor; from the base constructor only the base versions would run.
// Children come first, so a parse override can already look at them.
void CVexumBase::initHandler() {
    if (!record_)
        return;
    // At most one child a child record, as a rule: the room is made once.
    children_.reserve(record_->getChildren().size());
    createChildren(record_->getChildren());
    parse(record_->getRecord());
}

void CVexumBase::toXMLRoot(KVDocument& document) {
    if (suppressed_)
        return;
    static const KvoCommon::KVName vexum =
        KvoCommon::KVNameTable::getSharedNameEnum(icu::UnicodeString(KvoCommon::KVNameTable::VEXUM_NAMESPACE));
    KVPtr<KVNode> root = document.createElement(vexum, KvoCommon::KVName(), name_->shared);
    attributes_.writeAttributes(root);
    childrenToXML(*root, document);
    // Appended only once filled: if a child throws while writing, the document gets no partial
    // root.
    document.appendChild(std::move(root));
}

// Unlike createChild, this also keeps a child that is already suppressed.
bool CVexumBase::addChild(std::unique_ptr<CVexumBase> child) {
    if (!child)
        return false;
    children_.push_back(std::move(child));
    return true;
}

// The list is a copy of borrowed pointers, so children may be added while a caller walks it.
std::vector<CVexumBase*> CVexumBase::getChildren() const {
    std::vector<CVexumBase*> children;
    for (const auto& child : children_)
        children.push_back(child.get());
    return children;
}

KvoCommon::KVName CVexumBase::sharedName(const std::string& name) { return CMultiTypeContainers::sharedName(name); }

KVPtr<KVNode> CVexumBase::makeElement(KVDocument& document) const {
    KVPtr<KVNode> element = document.createElement(name_->shared);
    attributes_.writeAttributes(*element);
    return element;
}

void CVexumBase::childrenToXML(KVNode& element, KVDocument& document) {
    // Room for the nodes already present plus one per handler: 2 and 3 reserve 5.
    element.reserveChildren(element.getChildren().size() + children_.size());
    for (const auto& child : children_)
        child->toXML(element, document);
}

}  // namespace Vexum
