#pragma once
#include <unicode/unistr.h>

#include "common/KVColor.h"
#include "common/KVLength.h"
#include "common/KvoExport.h"

namespace KvoGraphic {

using KvoCommon::KVColor;
using KvoCommon::KVLength;
using icu::UnicodeString;

class KVGraphicLoader;

// The layout values a host passes with every load. Every image keeps its own copy. Lengths are
// in points; width and height not a number mean automatic.
class KVO_EXPORT KVOParameters {
public:
    // The defaults, or a copy of `*from` when it is given.
    explicit KVOParameters(const KVOParameters* from = nullptr);
    // The loader argument is not kept.
    KVOParameters(KVGraphicLoader* loader, const UnicodeString& contentType, KVLength width, KVLength height,
                  KVLength em, KVLength ex, KVLength pixelWidth, KVLength pixelHeight, KVLength percentBaseX,
                  KVLength percentBaseY, KVColor background);
    KVOParameters(const KVOParameters&) = default;
    KVOParameters& operator=(const KVOParameters&) = default;
    ~KVOParameters() = default;

    // A media type, or "content-type:" or "namespace-uri:" followed by a value.
    UnicodeString contentType;
    KVLength width = KVLength::automatic();
    KVLength height = KVLength::automatic();
    KVLength em;
    KVLength ex;
    KVLength pixelWidth;
    KVLength pixelHeight;
    KVLength percentBaseX;
    KVLength percentBaseY;
    KVColor background;
};

}  // namespace KvoGraphic
