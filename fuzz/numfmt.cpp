// Feeds a number, a width and a format code to the cell number-format engine. Input: 8 bytes of a
// little-endian double, one byte of cell width in characters, one byte choosing number (even) or
// text (odd), then the code as UTF-8. Contract: a text whose length stays linear in the code's
// length, a flag that is a palette index (0 or 8 to 63), fmtstr answering 0 or 1; nothing crashes.
#include <cstdint>
#include <cstring>

#include "common/XlsFormatString.h"
#include "fuzz/FuzzContract.h"

using namespace KvoCommon;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10)
        return 0;
    double number;
    std::memcpy(&number, data, sizeof number);
    const int width = data[8];
    const bool asText = data[9] & 1;
    const UnicodeString code = UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(data + 10), static_cast<int32_t>(size - 10)));

    XlsFormatString engine(data[9] & 2 ? 1 : 0);
    CELLV value;
    UnicodeString text;
    unsigned char flag = 0;
    if (asText) {
        value.kind = CELLV::TEXT;
        value.text = UNICODE_STRING_SIMPLE("label");
        short shaped = engine.fmtstr(&value, KVValue(width), code, text, &flag);
        require(shaped == 0 || shaped == 1);
    } else {
        value.kind = CELLV::NUMBER;
        value.number = number;
        engine.fmtnum(&value, KVValue(width), code, text, &flag, nullptr, KVLength(0.0f), 0, 0, nullptr);
    }
    require(flag == 0 || (flag >= 8 && flag <= 63));
    // Every code character shows at most a few characters; a number adds at most its 309 digits
    // with separators, a fill at most 255.
    require(text.length() <= 5 * static_cast<int64_t>(code.length()) + 1000);
    return 0;
}
