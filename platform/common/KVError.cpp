/*
 * Keeps an error's message and the UTF-8 copy behind what() in step, and builds message texts by
 * filling numbered places in a pattern.
 */
#include "common/KVError.h"

namespace KvoCommon {

KVError::KVError(uint16_t code, const UnicodeString& message, const UnicodeString& text2, int32_t int1,
                 int32_t int2, const UnicodeString& text3)
    : code_(code), text2_(text2), int1_(int1), int2_(int2), text3_(text3) {
    setMessage(message);
}

void KVError::setMessage(const UnicodeString& message) {
    message_ = message;
    // toUTF8String appends to its argument, so without this a second message would follow the
    // first.
    utf8_.clear();
    message_.toUTF8String(utf8_);
}

KVMessage::KVMessage(const UnicodeString& pattern, const UnicodeString& arg0, const UnicodeString& arg1,
                     const UnicodeString& arg2, const UnicodeString& arg3) {
    const UnicodeString* args[] = {&arg0, &arg1, &arg2, &arg3};
    // One left-to-right pass, so an argument that itself contains "{1}" is not replaced again.
    for (int32_t i = 0; i < pattern.length();) {
        // "{4}" or a cut-off "{1" does not match and is copied as it stands.
        if (pattern[i] == u'{' && i + 2 < pattern.length() && pattern[i + 2] == u'}' &&
            pattern[i + 1] >= u'0' && pattern[i + 1] <= u'3') {
            text_ += *args[pattern[i + 1] - u'0'];
            i += 3;
        } else {
            text_ += pattern[i++];
        }
    }
}

}  // namespace KvoCommon
