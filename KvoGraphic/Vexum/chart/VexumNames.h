#pragma once
#include <cstdint>
#include <optional>
#include <span>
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

// A value of an enumerated field with its output word.
struct ValueWord {
    int32_t value;
    std::string_view text;
};
// The words of the enumerated field `attribute` of `element`, each value once with the word that
// MapValue gives it; empty for a field without words.
std::span<const ValueWord> valueWords(std::string_view element, std::string_view attribute);

}  // namespace Vexum
