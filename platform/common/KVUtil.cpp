/*
 * Converts between bytes and their text forms: base64 both ways, percent escapes to bytes, and
 * integers to decimal digits. The decoders hand on output as they go, so a false result can leave
 * the bytes before the bad spot in the caller's stream or string. Base64 data is read and written
 * in pieces, but the encoded text is gathered in memory as one string.
 */
#include "common/KVUtil.h"

#include <algorithm>
#include <string>
#include <unicode/utf16.h>

#include "common/KVTextChars.h"

namespace KvoCommon {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kChunk = 8192;

int base64Digit(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    return -1;
}

}  // namespace

bool KVUtil::decodeBase64(const UnicodeString& text, std::ostream& out) {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;  // base64 digits in `bits`
    bool ok = true;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (isTextWhiteSpace(c))
            continue;
        if (c == u'=')
            break;  // padding ends the data
        const int digit = base64Digit(c);
        if (digit < 0) {
            ok = false;
            break;
        }
        // Each digit shifts in six bits, and four make three bytes: "TWFu" has the values 19, 22,
        // 5 and 46, which join to 4D 61 6E, "Man".
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            bytes += static_cast<char>(bits >> 16);
            bytes += static_cast<char>(bits >> 8);
            bytes += static_cast<char>(bits);
            bits = 0;
            count = 0;
            if (bytes.size() >= kChunk) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                bytes.clear();
            }
        }
    }
    // Two or three digits left over hold one or two bytes; a single one holds none.
    if (count == 1)
        ok = false;
    // Two digits are 12 bits, of which the low 4 are filler; three are 18 bits with 2 of filler.
    // "TWE" gives 4D by the shift of 10 and 61 by the shift of 2.
    if (count >= 2)
        bytes += static_cast<char>(bits >> (count == 2 ? 4 : 10));
    if (count == 3)
        bytes += static_cast<char>(bits >> 2);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return ok && out.good();
}

UnicodeString KVUtil::encodeBase64(std::istream& in, int64_t length, const UnicodeString& mediaType,
                                   const UnicodeString& parameters) {
    UnicodeString result(u"data:");
    result += mediaType;
    if (!parameters.isEmpty())
        result.append(u';').append(parameters);
    result += u";base64,";

    std::string encoded;
    char block[3 * 2048];
    // A negative length means up to the end of the stream.
    uint64_t left = length < 0 ? UINT64_MAX : static_cast<uint64_t>(length);
    while (left > 0) {
        const size_t asked = static_cast<size_t>(std::min<uint64_t>(left, sizeof block));
        in.read(block, static_cast<std::streamsize>(asked));
        const size_t got = static_cast<size_t>(in.gcount());
        left -= got;
        // Full blocks are multiples of three bytes, so only the last one is padded.
        for (size_t i = 0; i < got; i += 3) {
            const size_t n = std::min<size_t>(3, got - i);
            // The bytes fill 24 bits from the top, with zeros for those that are absent: the
            // single byte 4D gives the digits 19 and 16, so "TQ==".
            uint32_t bits = static_cast<uint32_t>(static_cast<unsigned char>(block[i])) << 16;
            if (n > 1) bits |= static_cast<uint32_t>(static_cast<unsigned char>(block[i + 1])) << 8;
            if (n > 2) bits |= static_cast<unsigned char>(block[i + 2]);
            encoded += kAlphabet[bits >> 18];
            encoded += kAlphabet[(bits >> 12) & 63];
            encoded += n > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
            encoded += n > 2 ? kAlphabet[bits & 63] : '=';
        }
        if (got < asked)
            break;  // the end of the data
    }
    return result.append(UnicodeString(encoded.data(), static_cast<int32_t>(encoded.size()), US_INV));
}

bool KVUtil::decodePercent(const UnicodeString& text, std::string& bytes) {
    for (int32_t i = 0; i < text.length(); ++i) {
        if (text[i] != u'%') {
            // Takes a whole code point, since the halves of a surrogate pair cannot be converted
            // to UTF-8 one at a time.
            const int32_t units = U16_LENGTH(text.char32At(i));
            UnicodeString(text, i, units).toUTF8String(bytes);
            i += units - 1;
            continue;
        }
        // Both digits must lie within the text, so a trailing "%4" fails, while "%41" gives 4 * 16
        // + 1 = 65, "A".
        const int high = i + 2 < text.length() ? hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(text[i + 2]) : -1;
        if (low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

UnicodeString KVUtil::toString(int64_t number) {
    const std::string digits = std::to_string(number);
    // US_INV is enough because digits and the minus sign are in ICU's invariant character set.
    return UnicodeString(digits.data(), static_cast<int32_t>(digits.size()), US_INV);
}

}  // namespace KvoCommon
