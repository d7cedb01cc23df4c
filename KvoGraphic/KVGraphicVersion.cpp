/*
 * Returns KVO_LIBRARY_VERSION, so the version text is set there, not here.
 */
#include "KvoGraphic/KVGraphicVersion.h"

namespace KvoGraphic {

const char* getLibraryVersion() { return KVO_LIBRARY_VERSION; }

}  // namespace KvoGraphic
