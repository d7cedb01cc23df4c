#pragma once
#include "common/KVRCObject.h"
#include "common/KvoExport.h"

namespace KvoFont {

// The host's font manager. The loader keeps a reference to it and hands it back; no operation of
// the library uses it. Hosts derive their own.
class KVO_EXPORT KVFontManager : public KvoCommon::KVRCObject {};

}  // namespace KvoFont
