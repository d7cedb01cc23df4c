#pragma once
#include "win/WinTypes.h"

namespace KvoGraphic {

// Numbers of the library's icon resources.
inline constexpr int kPlaceholderIcon = 101;
inline constexpr int kPdfPlaceholderIcon = 103;

// The library's own module instance, which carries its icon resources.
HINSTANCE getModuleInstance();

}  // namespace KvoGraphic
