/*
 * Writes the bytes after the 2-byte cxi as hexadecimal text, in payload order, and leaves cxi
 * itself to the field table.
 */
#include "KvoGraphic/Vexum/chart/handlers/groups/CBopPopCustom.h"

#include <string_view>

#include "KvoGraphic/Vexum/chart/RecordFields.h"

namespace Vexum {

namespace {

// Each byte as two upper-case hexadecimal digits, without separators.
std::string upperHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const char byte : bytes) {
        // The unsigned cast keeps a byte of 0x80 or more from giving a negative index into
        // kDigits; 0xA5 becomes "A5".
        const auto value = static_cast<uint8_t>(byte);
        text += kDigits[value >> 4];
        text += kDigits[value & 0x0F];
    }
    return text;
}

constexpr RecordFields::Field kFields[] = {{"cxi", RecordFields::kU16, 0}};

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CBopPopCustom, "boppopcustom")

bool CBopPopCustom::parse(const RecordNode::Record& record) {
    // substr(2) below would throw on a payload under 2 bytes; with exactly 2 bytes, upperHex()
    // returns empty text.
    if (record.payload.size() < 2)
        return false;
    getAttributes().set(upperHex(std::string_view(record.payload).substr(2)), "rggrbit");
    return RecordFields::read(*this, record, 2, kFields);
}

}  // namespace Vexum
