#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KvoGraphic/Vexum/chart/CMultiTypeContainers.h"
#include "KvoGraphic/Vexum/chart/RecordNode.h"
#include "KvoGraphic/Vexum/chart/ConversionArena.h"
#include "common/KVDocument.h"
#include "common/KVName.h"
#include "common/KVNode.h"

namespace KvoGraphicVexum {
class BiffRecord;
}

// Defines the constructor of a record handler that does nothing else: the base with the record
// node, the workbook, the context and the element name, then initHandler.
#define VEXUM_RECORD_HANDLER_CONSTRUCTOR(Class, element)                                                        \
    Class::Class(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context) \
        : CVexumBase(&record, workbook, context, element) {                                                     \
        initHandler();                                                                                          \
    }

namespace Vexum {

class ConversionContext;
struct RegisteredChild;

// The base of the chart converter's element handlers: one handler per output element, with the
// element's name, its attributes and its child handlers. A handler of a chart record builds its
// subtree in its constructor (initHandler, last): the children from the record's children through
// the handler registry, then its own attributes from the record's payload (parse). Writing makes
// the element, sets its attributes and writes the children in order; a suppressed handler writes
// nothing, neither itself nor its descendants.
class CVexumBase {
public:
    // The workbook and context are shared with the whole conversion; the record node must outlive
    // the handler. Synthetic elements have no record node (and may have no workbook or context).
    CVexumBase(const RecordNode* record, KvoGraphicVexum::BiffRecord* workbook, ConversionContext* context,
               std::string_view name);
    explicit CVexumBase(std::string_view name);
    virtual ~CVexumBase();
    CVexumBase(const CVexumBase&) = delete;
    CVexumBase& operator=(const CVexumBase&) = delete;

    // A chart makes handlers by the hundred: they take the conversion's memory.
    VEXUM_CONVERSION_ALLOCATION

    // The element that a resolver target adopts from this source; the base makes none and raises
    // CVexumConvertException code 0.
    virtual std::unique_ptr<CVexumBase> trigger();
    // Appends the element with its attributes and subtree to parent.
    virtual void toXML(KvoCommon::KVNode& parent, KvoCommon::KVDocument& document);
    // Reads the record's payload into attributes; the base stores nothing and accepts any record.
    virtual bool parse(const RecordNode::Record& record);
    // Makes a child handler for each child record that the registry serves under this element
    // (records without a name or without an entry are skipped with their subtrees); a handler that
    // comes out suppressed is dropped.
    virtual bool createChildren(const RecordNode::Children& children);

    // createChildren on the record's children, then parse on the record.
    void initHandler();
    // Writes the root element, in the Vexum namespace, and appends it to the document when complete.
    void toXMLRoot(KvoCommon::KVDocument& document);
    // Adopts child; a null child is refused (false).
    bool addChild(std::unique_ptr<CVexumBase> child);

    const std::string& getName() const { return name_->text; }
    const CMultiTypeContainers::Name& getElementName() const { return *name_; }
    std::vector<CVexumBase*> getChildren() const;
    // The children themselves, for a walk that adds none.
    using Children = std::vector<std::unique_ptr<CVexumBase>, ConversionAllocator<std::unique_ptr<CVexumBase>>>;
    const Children& childHandlers() const { return children_; }
    bool isSuppressed() const { return suppressed_; }
    void setSuppressed() { suppressed_ = true; }

    CMultiTypeContainers& getAttributes() { return attributes_; }
    const CMultiTypeContainers& getAttributes() const { return attributes_; }
    KvoGraphicVexum::BiffRecord* getWorkbook() const { return workbook_; }
    ConversionContext* getContext() const { return context_; }
    const RecordNode* getRecordNode() const { return record_; }

protected:
    // The shared name of a narrow element or attribute name.
    static KvoCommon::KVName sharedName(const std::string& name);
    // A new element of this handler's name with its attributes set.
    KvoCommon::KVPtr<KvoCommon::KVNode> makeElement(KvoCommon::KVDocument& document) const;
    // The child handler that the registry serves for node under this element, appended to the
    // children unless it comes out suppressed; nothing for a record without a name or an entry.
    void createChild(const RecordNode& node);
    // toXML of every child under element.
    void childrenToXML(KvoCommon::KVNode& element, KvoCommon::KVDocument& document);

private:
    KvoGraphicVexum::BiffRecord* workbook_ = nullptr;
    ConversionContext* context_ = nullptr;
    const RecordNode* record_ = nullptr;
    CMultiTypeContainers attributes_;
    // The element name, interned when the handler is made: handlers are made with names of
    // constant texts, which are found again by their address.
    const CMultiTypeContainers::Name* name_;
    Children children_;
    bool suppressed_ = false;
    // The records that the registry serves under this element's name, found at the first child.
    const std::vector<RegisteredChild>* registryChildren_ = nullptr;
};

}  // namespace Vexum
