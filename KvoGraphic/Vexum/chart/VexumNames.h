#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vexum {

// The name of a record id (lower case, the key of the handler registry and mostly the element
// name); nothing for an id without a name.
std::optional<std::string_view> recordName(uint32_t id);
// The ids that recordName gives `name` for, in table order.
std::vector<uint32_t> recordIds(std::string_view name);

// The output word of an enumerated field of an element ("tick", "tlt", 3 gives "next"). A value
// without a word gives "MapValue Unknown: <element> <attribute> =<value>".
std::string MapValue(const std::string& element, const std::string& attribute, int32_t value);

}  // namespace Vexum
