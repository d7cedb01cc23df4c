/*
 * Formats the failure text once, when the exception is made; convertVexum also calls
 * positionAndCause directly, and that text lacks the header line the constructor puts in front.
 */
#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"

namespace Vexum {

CVexumConvertException::CVexumConvertException(const std::string& file, int line, const std::string& cause, int code)
    : message_("CVexumConvertException info:\n" + positionAndCause(file, line, cause)), code_(code) {}

std::string CVexumConvertException::positionAndCause(const std::string& file, int line, const std::string& cause) {
    return "1: error position: " + file + "\nline num =  " + std::to_string(line) + "\n2: error cause: " + cause + "\n";
}

}  // namespace Vexum
