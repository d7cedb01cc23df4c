// Feeds arbitrary text to the value reader, the tokenizer and the open-parameter readers.
// Contract: a value's text form reads back to the same number and unit (or the same text form);
// the bytes read as UTF-8 give the value of their UTF-16 text; the tokenizer moves forward or
// stays; nothing crashes.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/KVTokenizer.h"
#include "common/KVValue.h"
#include "fuzz/FuzzContract.h"

using namespace KvoCommon;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const UnicodeString text = UnicodeString::fromUTF8(bytes);

    const KVValue value = KVValue::parse(text);
    require(KVValue::parse(bytes) == value);
    const KVValue back = KVValue::parse(value.toString());
    if (value.isNumber()) {
        require(back.isNumber() && back.getUnit() == value.getUnit());
        const float a = value.getRealValue(), b = back.getRealValue();
        require(a == b || (std::isnan(a) && std::isnan(b)));
    } else {
        require(back.toString() == value.toString());
    }

    KVTokenizer tokenizer(text);
    for (int32_t before = -1; tokenizer.hasMoreTokens() && tokenizer.getPosition() != before;) {
        before = tokenizer.getPosition();
        tokenizer.nextTokenValueExp();
        tokenizer.skipSeparator(u',');
        require(tokenizer.getPosition() >= before && tokenizer.getPosition() <= text.length());
    }

    KVValue::parsePDFOpenParameters(text).getNamedItem(KVName(KV_NAME_PAGE)).getIntegerValue();
    KVValue::parseExcelOpenParameters(text).getNamedItem(KVName(KV_NAME_SHEET)).getIntegerValue();
    return 0;
}
