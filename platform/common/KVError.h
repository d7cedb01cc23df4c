#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

// The library's exception and warning record: a 16-bit code, a message, a second text, two
// integers (-1 when not set) and a third text. Thrown by value, caught by reference.
class KVO_EXPORT KVError : public std::exception {
public:
    KVError() = default;
    explicit KVError(uint16_t code, const UnicodeString& message = UnicodeString(),
                     const UnicodeString& text2 = UnicodeString(), int32_t int1 = -1, int32_t int2 = -1,
                     const UnicodeString& text3 = UnicodeString());

    uint16_t getCode() const { return code_; }
    const UnicodeString& getMessage() const { return message_; }
    const UnicodeString& getText2() const { return text2_; }
    int32_t getInt1() const { return int1_; }
    int32_t getInt2() const { return int2_; }
    const UnicodeString& getText3() const { return text3_; }

    void setCode(uint16_t code) { code_ = code; }
    void setMessage(const UnicodeString& message);
    void setText2(const UnicodeString& t) { text2_ = t; }
    void setInt1(int32_t v) { int1_ = v; }
    void setInt2(int32_t v) { int2_ = v; }
    void setText3(const UnicodeString& t) { text3_ = t; }

    // The message as UTF-8.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    uint16_t code_ = 0;
    UnicodeString message_;
    UnicodeString text2_;
    int32_t int1_ = -1;
    int32_t int2_ = -1;
    UnicodeString text3_;
    std::string utf8_;
};

// A message pattern whose "{0}" .. "{3}" are replaced by the arguments.
class KVO_EXPORT KVMessage {
public:
    explicit KVMessage(const UnicodeString& pattern, const UnicodeString& arg0 = UnicodeString(),
                       const UnicodeString& arg1 = UnicodeString(), const UnicodeString& arg2 = UnicodeString(),
                       const UnicodeString& arg3 = UnicodeString());
    const UnicodeString& getText() const { return text_; }
    operator const UnicodeString&() const { return text_; }  // NOLINT

private:
    UnicodeString text_;
};

}  // namespace KvoCommon
