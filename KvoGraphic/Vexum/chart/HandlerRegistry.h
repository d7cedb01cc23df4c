#pragma once
#include <map>
#include <memory>
#include <string>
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
    std::unique_ptr<CVexumBase> createHandler(const std::string& parentElement, const std::string& recordName,
                                              const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                                              ConversionContext* context) const;

private:
    HandlerRegistry() { registerHandlers(); }
    void registerHandlers();

    std::map<std::pair<std::string, std::string>, std::unique_ptr<HandlerCreator>> creators_;
};

}  // namespace Vexum
