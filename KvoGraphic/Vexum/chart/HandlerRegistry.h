#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KvoGraphic/Vexum/chart/HandlerCreator.h"

namespace Vexum {

// A record that a parent element accepts, by id, with the creator of its handler.
struct RegisteredChild {
    uint32_t recordId;
    const HandlerCreator* creator;
};

// Which handler serves a child record under a parent element: a map from (parent element name,
// child record name) to the creator of the handler's class. One shared registry, filled on first
// use and read only afterwards. Beside the map, each parent element has the ids of the records it
// accepts (the ids the record-name table names so) with their creators, so that a handler makes
// its children by record id, without a name per record.
class HandlerRegistry {
public:
    using Children = std::vector<RegisteredChild>;

    static const HandlerRegistry& getHandlerRegistry();

    // The records accepted under the parent element; empty for an element that accepts none.
    const Children& childrenOf(std::string_view parentElement) const;
    // The same for an interned element name, found again from a per-thread slot of the name.
    const Children& childrenOf(const CMultiTypeContainers::Name& parentElement) const;
    // A new handler for the record under the parent whose accepted records are `children`, or null
    // when its id is not among them.
    static std::unique_ptr<CVexumBase> createHandler(const Children& children, const RecordNode& record,
                                                     KvoGraphicVexum::BiffRecord* workbook,
                                                     ConversionContext* context);

    // A new handler for the record under the parent element, or null when the pair has no entry.
    std::unique_ptr<CVexumBase> createHandler(std::string_view parentElement, std::string_view recordName,
                                              const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                                              ConversionContext* context) const;

private:
    HandlerRegistry() { registerHandlers(); }
    void registerHandlers();

    // Orders keys by their texts, so that a look-up compares views and copies no name.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<std::string_view, std::string_view>(a.first, a.second) <
                   std::pair<std::string_view, std::string_view>(b.first, b.second);
        }
    };

    std::map<std::pair<std::string, std::string>, std::unique_ptr<HandlerCreator>, KeyLess> creators_;
    std::map<std::string, Children, std::less<>> children_;
};

}  // namespace Vexum
