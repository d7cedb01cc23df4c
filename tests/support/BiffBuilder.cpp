/*
 * Appends BIFF records, each a little-endian number and length followed by the data, to one byte
 * buffer; the calls return the builder so they can be chained.
 */
#include "support/BiffBuilder.h"

namespace kvotest {

BiffBuilder& BiffBuilder::record(uint16_t number, const std::vector<uint8_t>& data) {
    return recordWithLength(number, uint16_t(data.size()), data);
}

// The length is written as given, unchecked against the data, so a fixture can state a false one.
BiffBuilder& BiffBuilder::recordWithLength(uint16_t number, uint16_t length, const std::vector<uint8_t>& data) {
    bytes_.le16(number).le16(length).bytes(data);
    return *this;
}

BiffBuilder& BiffBuilder::bof(uint16_t type, uint16_t version) {
    return record(0x0809, ByteBuilder().le16(version).le16(type).le16(0x0DBB).le16(0x07CC).le32(0).le32(0x0006));
}

BiffBuilder& BiffBuilder::boundSheet(std::string_view name, uint16_t options) {
    return record(0x0085, ByteBuilder().le32(0).le16(options).u8(uint8_t(name.size())).u8(0).text(name));
}

BiffBuilder& BiffBuilder::append(const BiffBuilder& other) {
    bytes_.bytes(other.data());
    return *this;
}

}  // namespace kvotest
