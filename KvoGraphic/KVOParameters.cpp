/*
 * Builds the parameter set either from defaults, from another set, or from values given one by
 * one.
 */
#include "KvoGraphic/KVOParameters.h"

#include "common/KVName.h"

namespace KvoGraphic {

namespace {

// The default background, looked up in the colour names once.
const KVColor& white() {
    // A function-local static is built on the first call, so the name lookup does not depend on
    // the initialisation order of statics elsewhere.
    static const KVColor colour{KvoCommon::KVName(KvoCommon::KV_NAME_WHITE)};
    return colour;
}

}  // namespace

// Copying replaces every member, the white background included; a null pointer leaves the
// defaults.
KVOParameters::KVOParameters(const KVOParameters* from) : background(white()) {
    if (from)
        *this = *from;
}

KVOParameters::KVOParameters(KVGraphicLoader*, const UnicodeString& contentType_, KVLength width_,
                             KVLength height_, KVLength em_, KVLength ex_, KVLength pixelWidth_,
                             KVLength pixelHeight_, KVLength percentBaseX_, KVLength percentBaseY_,
                             KVColor background_)
    : contentType(contentType_), width(width_), height(height_), em(em_), ex(ex_), pixelWidth(pixelWidth_),
      pixelHeight(pixelHeight_), percentBaseX(percentBaseX_), percentBaseY(percentBaseY_),
      background(background_) {}

}  // namespace KvoGraphic
