#pragma once
#include <memory>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"

namespace Vexum {

// Makes the handler of one class for a child record (the handler registry holds one per entry).
class HandlerCreator {
public:
    virtual ~HandlerCreator() = default;
    virtual std::unique_ptr<CVexumBase> create(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                                               ConversionContext* context) const = 0;
};

// The creator of a handler class constructed from (record node, workbook, context).
template <class Handler>
class HandlerCreatorFor final : public HandlerCreator {
public:
    std::unique_ptr<CVexumBase> create(const RecordNode& record, KvoGraphicVexum::BiffRecord* workbook,
                                       ConversionContext* context) const override {
        return std::make_unique<Handler>(record, workbook, context);
    }
};

}  // namespace Vexum
