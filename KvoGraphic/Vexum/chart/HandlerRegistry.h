#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "KvoGraphic/Vexum/chart/HandlerCreator.h"

namespace Vexum {

// Which handler serves a child record under a parent element: a map from (parent element name,
// child record name) to the creator of the handler's class. One shared registry, filled on first
// use and read only afterwards.
class HandlerRegistry {
public:
    static const HandlerRegistry& getHandlerRegistry();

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
};

}  // namespace Vexum
