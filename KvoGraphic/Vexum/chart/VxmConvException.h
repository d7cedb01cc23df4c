#pragma once
#include <string>

#include "common/KvoExport.h"

namespace KvoGraphicVexum {

// The failure that leaves convertVexum: a narrow message and a code (those of the converter's
// internal CVexumConvertException, or code 3 when the workbook holds no bytes for the chart).
class KVO_EXPORT VxmConvException {
public:
    VxmConvException(int code, const std::string& message) : message_(message), code_(code) {}

    std::string getMessage() const { return message_; }
    int getErrorCode() const { return code_; }

private:
    std::string message_;
    int code_;
};

}  // namespace KvoGraphicVexum
