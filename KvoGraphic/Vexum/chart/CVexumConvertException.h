#pragma once
#include <string>

namespace Vexum {

// The failure raised inside the chart converter: a narrow message of four lines (header, source
// file, source line, cause) and a code. convertVexum turns it into VxmConvException.
class CVexumConvertException {
public:
    // Codes in use.
    static constexpr int kCodeTrigger = 0;      // a handler was asked for an element it cannot make
    static constexpr int kCodeNotFound = 2;     // an attribute store lacks a type or a name
    static constexpr int kCodeNoChartData = 3;  // the workbook holds no bytes for the chart

    CVexumConvertException(const std::string& file, int line, const std::string& cause, int code);

    std::string getMessage() const { return message_; }
    int getCode() const { return code_; }

    // The lines of a message that name where and why: "1: error position: ", "line num =  ",
    // "2: error cause: ", each ended by a line feed.
    static std::string positionAndCause(const std::string& file, int line, const std::string& cause);

private:
    std::string message_;
    int code_;
};

}  // namespace Vexum

// Throws CVexumConvertException naming the source position of the throw.
#define VEXUM_THROW(cause, code) throw ::Vexum::CVexumConvertException(__FILE__, __LINE__, (cause), (code))
