#pragma once
#include <span>
#include <string_view>

#include "KvoGraphic/KVGraphicType.h"
#include "common/KVLength.h"

namespace KvoGraphic {

class KVGraphicCheckBuff;
class KVGraphicImage;

// What the loader knows of one graphic type: its format test, the image class it builds, whether
// the test looks at gunzipped data (the buffer's gzip switch runs first), and whether it may take
// data that begins with a compound file's signature (other tests look for a signature of their
// own at the start of the data, so autodetection passes over them for a compound file).
struct KVGraphicFormat {
    KVGraphicType type;
    KVGraphicType (*checkFormat)(KVGraphicCheckBuff& buffer);
    KVGraphicImage* (*makeImage)();
    bool gzipFirst;
    bool takesCompoundFiles;
};

// The first bytes of every compound file.
inline constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The format of `type`, or null when no image class reads it.
const KVGraphicFormat* findGraphicFormat(KVGraphicType type);

// The order in which autodetection runs the format tests. KVGRAPHIC_NONE marks the gzip switch:
// the tests before it see the raw bytes, those after it the gunzipped bytes of gzip data.
std::span<const KVGraphicType> autodetectOrder();

// A new PDF page image of the given size in points, read from nothing (KVGraphicLoader::makePDFImage).
KVGraphicImage* makePDFPageImage(int page, KvoCommon::KVLength width, KvoCommon::KVLength height);

}  // namespace KvoGraphic
