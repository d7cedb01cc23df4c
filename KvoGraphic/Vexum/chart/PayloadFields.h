#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "KvoGraphic/Vexum/chart/CVexumBase.h"
#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

// The fields of one record's payload, read through the shared PayloadReader (a field outside the
// payload reads as zero) into the attribute store of the handler that parses the record.
// Enumerated fields store the word that MapValue gives under the handler's element name.
class PayloadFields {
public:
    PayloadFields(const RecordNode::Record& record, CVexumBase& handler);

    // Whether the payload is at least size bytes long: the minimum of the element's fields.
    bool holds(size_t size) const { return payload_.size() >= size; }

    uint8_t u8(int16_t offset) const { return reader_.readU8(payload_, offset); }
    uint16_t u16(int16_t offset) const { return reader_.readU16(payload_, offset); }
    int16_t i16(int16_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(int16_t offset) const { return reader_.readU32(payload_, offset); }
    double real(int16_t offset) const { return reader_.readDouble(payload_, offset); }
    // Every byte from offset to the end of the payload.
    std::string bytesFrom(int16_t offset) const {
        std::string bytes;
        reader_.readBytes(bytes, payload_, offset);
        return bytes;
    }
    // Bit k (0 the least significant) of the u16 at offset.
    bool bit(int16_t offset, int k) const { return ((u16(offset) >> k) & 1u) != 0; }

    template <class T>
    void set(const std::string& name, const T& value) {
        attributes_.set(value, name);
    }
    // Bit k of the u16 at offset as a bool attribute.
    void setBit(const std::string& name, int16_t offset, int k) { set(name, bit(offset, k)); }
    // The word of value for this element's attribute name.
    void setMapped(const std::string& name, int32_t value);

private:
    const PayloadReader& reader_;
    const std::string& payload_;
    const std::string& element_;
    CMultiTypeContainers& attributes_;
};

}  // namespace Vexum
