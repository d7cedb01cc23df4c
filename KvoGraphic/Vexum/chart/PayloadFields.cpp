/*
 * Binds a record's payload and its handler's element name and attributes by reference, so the
 * record and the handler must outlive the object.
 */
#include "KvoGraphic/Vexum/chart/PayloadFields.h"

#include "KvoGraphic/Vexum/chart/VexumNames.h"

namespace Vexum {

PayloadFields::PayloadFields(const RecordNode::Record& record, CVexumBase& handler)
    : reader_(PayloadReader::getInstance()),
      payload_(record.payload),
      element_(handler.getName()),
      attributes_(handler.getAttributes()) {}

void PayloadFields::setMapped(const std::string& name, int32_t value) { set(name, MapValue(element_, name, value)); }

}  // namespace Vexum
