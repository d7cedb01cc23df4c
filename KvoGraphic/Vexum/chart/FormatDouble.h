#pragma once
#include <string>

#include "common/KVValue.h"

namespace Vexum {

// The converter's text of a double: six significant digits as "%g" writes them, or, where that
// would use an exponent, every integer digit (no decimals) for a large number and 15 digits past
// the exponent, trailing zeros removed, for a small one. Infinity and NaN give 0; -infinity
// gives "-inf".
std::string formatDoubleText(double value);
// formatDoubleText as the text of a KVValue.
KvoCommon::KVValue formatDouble(double value);

}  // namespace Vexum
