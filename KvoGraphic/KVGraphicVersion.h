#pragma once
#include "common/KvoExport.h"

namespace KvoGraphic {

// The library's version text, "major.minor.patch".
KVO_EXPORT const char* getLibraryVersion();

}  // namespace KvoGraphic
