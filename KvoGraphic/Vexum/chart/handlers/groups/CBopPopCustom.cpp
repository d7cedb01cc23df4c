#include "KvoGraphic/Vexum/chart/handlers/groups/CBopPopCustom.h"

#include <string_view>

#include "KvoGraphic/Vexum/chart/PayloadFields.h"

namespace Vexum {

namespace {

// Each byte as two upper-case hexadecimal digits, without separators.
std::string upperHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<uint8_t>(byte);
        text += kDigits[value >> 4];
        text += kDigits[value & 0x0F];
    }
    return text;
}

}  // namespace

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CBopPopCustom, "boppopcustom")

bool CBopPopCustom::parse(const RecordNode::Record& record) {
    PayloadFields fields(record, *this);
    if (!fields.holds(2))
        return false;
    fields.set("rggrbit", upperHex(fields.bytesFrom(2)));
    fields.set("cxi", fields.u16(0));
    return true;
}

}  // namespace Vexum
