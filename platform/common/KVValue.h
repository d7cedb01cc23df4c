#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unicode/unistr.h>
#include <variant>
#include <vector>

#include "common/KVColor.h"
#include "common/KVLength.h"
#include "common/KVName.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KVValueUnitType.h"
#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// What a KVValue holds. A value of kind KV_VALUE_ITEMS holds nothing but named items.
enum KVValueKind : int {
    KV_VALUE_EMPTY = 0,
    KV_VALUE_INTEGER = 1,
    KV_VALUE_REAL = 2,
    KV_VALUE_NAME = 3,
    KV_VALUE_TEXT = 4,
    KV_VALUE_COLOR = 5,
    KV_VALUE_OBJECT = 6,
    KV_VALUE_ITEMS = 7,
};

// A typed value: a 32-bit integer or a single-precision real with a unit, a shared name, an owned
// text, a colour or a counted object; besides, any value can carry named items (values under
// shared names). Text forms are written and read in the C locale: whatever toString writes,
// parse reads back.
class KVO_EXPORT KVValue {
public:
    // The empty value, returned for a missing named item.
    static const KVValue NULL_VALUE;

    KVValue() = default;
    // Defined after NamedItem, which the constructors need complete.
    KVValue(int32_t value, KVValueUnitType unit = KV_UNIT_NUMBER);  // NOLINT
    KVValue(float value, KVValueUnitType unit = KV_UNIT_NUMBER);    // NOLINT
    KVValue(double value, KVValueUnitType unit = KV_UNIT_NUMBER);   // NOLINT
    explicit KVValue(const KVName& name);
    explicit KVValue(const UnicodeString& text);
    explicit KVValue(const KVColor& color);
    // Holds a reference to the object.
    explicit KVValue(KVRCObject* object);

    KVValueKind getKind() const;
    KVValueUnitType getUnit() const { return unit_; }
    bool isEmpty() const { return getKind() == KV_VALUE_EMPTY; }
    bool isNumber() const;
    // Whether the value is just what KVValue(value) makes: the same number, bit for bit, of unit
    // number, without named items. For a caller that lends one value out again and again and makes
    // it anew only when the borrower changed it.
    bool isPlain(int32_t value) const { return isPlainOf(value); }
    bool isPlain(float value) const { return isPlainOf(value); }

    // The number, truncated toward zero and clamped to the 32-bit range; 0 for a non-number.
    int32_t getIntegerValue() const;
    // The number; converted into `unit` when both units are absolute lengths. 0 for a non-number.
    float getRealValue(KVValueUnitType unit = KV_UNIT_NONE) const;
    // The number as a length: absolute units converted to points, other units kept as they are.
    KVLength getLengthValue() const;
    KVName getName() const;
    KVColor getColor() const;
    // The held object, or null; adds no reference.
    KVRCObject* getRCObject() const;

    // The item stored under `name`, or NULL_VALUE.
    const KVValue& getNamedItem(const KVName& name) const;
    // Stores `value` under `name`, replacing what was there; an empty value removes the item.
    void setNamedItem(const KVName& name, const KVValue& value);

    // Numbers with their unit suffix ("340pt", "2.5cm", "50%"), a name's text, the text itself,
    // a colour as "#RRGGBB"; empty for an object or items.
    UnicodeString toString() const;

    // Reads a text form: a number with an optional unit suffix, "#RRGGBB", the text of a shared
    // name that exists already, else the text itself. White space around the text is ignored;
    // an empty text gives the empty value.
    static KVValue parse(const UnicodeString& text);
    // The same of UTF-8 text; a number written in ASCII is read from the bytes as they stand.
    static KVValue parse(std::string_view utf8);
    // The open parameters after the "#" of a name ("x.pdf#page=3"); empty when there are none.
    static KVValue parsePDFOpenParameters(const UnicodeString& name);
    // The open parameters of a fragment ("sheet=2&chart=1", with or without a leading "#").
    static KVValue parseExcelOpenParameters(const UnicodeString& fragment);

    // Arithmetic on numbers: the unit is the left operand's, or the right one's when the left is
    // a plain number. An integer product that fits stays an integer; a quotient is a real.
    // Any operand that is not a number gives the empty value.
    KVValue operator*(const KVValue& other) const;
    KVValue operator/(const KVValue& other) const;

    bool operator==(const KVValue& other) const;

private:
    struct NamedItem;
    using Payload = std::variant<std::monostate, int32_t, float, KVName, UnicodeString, KVColor, KVPtr<KVRCObject>>;

    double number() const;
    template <class Number>
    bool isPlainOf(Number value) const {
        const Number* held = std::get_if<Number>(&payload_);
        return held && std::memcmp(held, &value, sizeof value) == 0 && unit_ == KV_UNIT_NUMBER && items_.empty();
    }

    KVValueUnitType unit_ = KV_UNIT_NONE;
    Payload payload_;
    std::vector<NamedItem> items_;
};

struct KVValue::NamedItem {
    KVName name;
    KVValue value;
    bool operator==(const NamedItem&) const = default;
};

inline KVValue::KVValue(int32_t value, KVValueUnitType unit) : unit_(unit), payload_(value) {}
inline KVValue::KVValue(float value, KVValueUnitType unit) : unit_(unit), payload_(value) {}
inline KVValue::KVValue(double value, KVValueUnitType unit) : KVValue(static_cast<float>(value), unit) {}
inline KVValue::KVValue(const KVName& name) : unit_(KV_UNIT_IDENT), payload_(name) {}
inline KVValue::KVValue(const UnicodeString& text) : payload_(text) {}
inline KVValue::KVValue(const KVColor& color) : payload_(color) {}
inline KVValue::KVValue(KVRCObject* object) : payload_(KVPtr<KVRCObject>(object)) {}

inline const KVValue KVValue::NULL_VALUE{};

}  // namespace KvoCommon
