#pragma once
// Builds BIFF record streams for workbook fixtures: records with their 4-byte headers, BOF and
// EOF, BOUNDSHEET entries.
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/ByteBuilder.h"

namespace kvotest {

class BiffBuilder {
public:
    // Substream types of a BOF record.
    static constexpr uint16_t kGlobals = 0x0005;
    static constexpr uint16_t kWorksheet = 0x0010;
    static constexpr uint16_t kChart = 0x0020;

    // A record: number, data length, data. The length is the data's unless given.
    BiffBuilder& record(uint16_t number, const std::vector<uint8_t>& data = {});
    BiffBuilder& record(uint16_t number, const ByteBuilder& data) { return record(number, data.data()); }
    BiffBuilder& recordWithLength(uint16_t number, uint16_t length, const std::vector<uint8_t>& data);
    // A BOF of the substream type with the 16-byte body of BIFF8 (version 0x0600).
    BiffBuilder& bof(uint16_t type, uint16_t version = 0x0600);
    BiffBuilder& eof() { return record(0x000A); }
    // A BOUNDSHEET entry with an 8-bit name: options low byte visibility, high byte sheet type.
    BiffBuilder& boundSheet(std::string_view name, uint16_t options = 0);
    BiffBuilder& append(const BiffBuilder& other);

    const std::vector<uint8_t>& data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    ByteBuilder bytes_;
};

}  // namespace kvotest
