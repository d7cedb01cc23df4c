#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "KvoGraphic/Vexum/chart/RecordNode.h"

namespace Vexum {

class CVexumBase;

// Reads a handler's attributes from its record's payload by a table of fields, through
// PayloadReader: each field names its attribute, how its bytes become a value, and its offset
// (and bits, for bit fields).
class RecordFields {
public:
    enum Kind {
        kU16,       // unsigned short of a u16
        kU8,        // unsigned short of a u8
        kI16,       // short of an i16
        kIntU16,    // int of a u16
        kIntI16,    // int of an i16
        kU32,       // unsigned int of a u32
        kInt32,     // int of a u32
        kFlag,      // bool: bit `shift` of a u16
        kByteFlag,  // bool: a u8 that is not 0
        kByteBit,   // bool: bit `shift` of a u8
        kIsOne,     // bool: a u16 that is 1
        kDouble,    // double
        kPalette,   // KVColor: the workbook's palette colour of a u16 index
        kBGR,       // KVColor of a u32 colour word 0x00BBGGRR
        kMapU16,    // narrow string: MapValue of bits of a u16
        kMapU8,     // narrow string: MapValue of bits of a u8
        kMapI16,    // narrow string: MapValue of an i16
        kPercent,   // KVValue percent: a u32 in 1/4000 of the chart area
        kWholePercent,  // KVValue percent: a u16 in whole percent
        kPosition,  // the same, 0 when above 100 percent
        kTwips,     // KVValue point: a u32 in twips
        kFixedLength,  // KVLength of a u32 in 16.16 fixed point
    };

    struct Field {
        const char* name;
        Kind kind;
        int16_t offset;
        uint8_t shift = 0;  // the first bit of a bit field
        uint8_t bits = 0;   // the width of a MapValue bit field; 0 for the whole field
    };

    // The one field of the records that say which line the line format after them draws
    // (AXISLINEFORMAT, CHARTLINE): "id", the MapValue of the u16 at 0.
    static const Field kLineId[1];

    // Stores the fields of the record's payload in the handler's attributes, MapValue under the
    // handler's element name. False, with nothing stored, when the payload is shorter than minimum.
    static bool read(CVexumBase& handler, const RecordNode::Record& record, size_t minimum,
                     std::span<const Field> fields);
};

}  // namespace Vexum

// Defines the constructor and parse of a handler whose record is at least `minimum` bytes of plain
// fields, read through the field table `fields`.
#define VEXUM_FIELD_TABLE_HANDLER(Class, element, minimum, fields)                                           \
    VEXUM_RECORD_HANDLER_CONSTRUCTOR(Class, element)                                                         \
    bool Class::parse(const RecordNode::Record& record) { return RecordFields::read(*this, record, minimum, fields); }
