/*
 * Supplies the common behaviour of images: neutral defaults for what a format may override, a
 * cache of render objects by type, and access to the picture's source. Questions about names,
 * streams and temporary files go to the file info, and an image without one answers with empty or
 * null results. For its text form, the source stream is rewound, compressed where the format
 * allows it, and encoded as Base64.
 */
#include "KvoGraphic/KVGraphicImage.h"

#include <algorithm>
#include <string_view>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/StreamState.h"
#include "common/KVGzipOStream.h"
#include "common/KVMemStream.h"
#include "common/KVNameTable.h"
#include "common/KVUtil.h"

namespace KvoGraphic {

using KvoCommon::KVNameTable;
using KvoCommon::KVValue;

namespace {

// The render-object cache's key of a type identifier: its decimal text as an integer value.
KvoCommon::KVName renderKey(uint32_t typeId) {
    // The cast turns identifiers from 0x80000000 up into negative numbers, for example 0xFFFFFFFF
    // into "-1". Keys stay distinct, but setting, clearing and finding must all build them here.
    return KVNameTable::getSharedNameEnum(KVValue(static_cast<int32_t>(typeId)).toString());
}

}  // namespace

KVGraphicImage::KVGraphicImage(const char* mime) { setMimeType(mime); }

KVGraphicImage::~KVGraphicImage() = default;

KVLength KVGraphicImage::getDepth(KVLength) const { return KVLength(0.0f); }

HBITMAP KVGraphicImage::getBitmapAlpha(int, int) { return nullptr; }

// A format class that does not override this keeps the values its constructor set.
void KVGraphicImage::setInfo(KVGraphicCheckBuff&, KVGraphicLoader*) {}

void KVGraphicImage::setMimeType(const char* mime) {
    // A null pointer becomes an empty text and so an empty media type. In the test below, the
    // unsigned cast matters where char is signed: byte 0xE9 would otherwise be negative and pass
    // as ASCII.
    const std::string_view text = mime ? std::string_view(mime) : std::string_view();
    // Media types are ASCII, which every code page writes alike: widened byte by byte, without
    // opening a converter. Any other text goes through the default code page.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        mimeType = UnicodeString(mime);
        return;
    }
    const auto length = static_cast<int32_t>(text.size());
    // The string may not be used otherwise until releaseBuffer sets its length; a null buffer
    // means that no memory was available.
    if (char16_t* wide = mimeType.getBuffer(length)) {
        std::copy(text.begin(), text.end(), wide);
        mimeType.releaseBuffer(length);
    }
}

// Zero stands for an unknown pixel size, so check the result before dividing by it.
KVLength KVGraphicImage::getPxUnitSizeX() const { return params ? params->pixelWidth : KVLength(0.0f); }
KVLength KVGraphicImage::getPxUnitSizeY() const { return params ? params->pixelHeight : KVLength(0.0f); }

void KVGraphicImage::setRenderObject(KvoCommon::KVRCObject* object) {
    // The object's own type makes the key, so a second object of the same type replaces the first.
    // Null is ignored here; clearRenderObject empties an entry.
    if (object)
        renderObjects.setNamedItem(renderKey(object->getTypeID()), KVValue(object));
}

void KVGraphicImage::clearRenderObject(uint32_t typeId) {
    renderObjects.setNamedItem(renderKey(typeId), KVValue::NULL_VALUE);
}

KvoCommon::KVRCObject* KVGraphicImage::getRenderObject(uint32_t typeId) const {
    return renderObjects.getNamedItem(renderKey(typeId)).getRCObject();
}

KVCStr KVGraphicImage::getOrgFileName() const { return fileInfo ? fileInfo->getOrgFileName() : KVCStr(); }

const KvoCommon::KVUri& KVGraphicImage::getFileName() const {
    // The method returns a reference, so the empty URI has to outlive the call; images without
    // file info share this one.
    static const KvoCommon::KVUri none;
    return fileInfo ? fileInfo->getFileName() : none;
}

KVCStr KVGraphicImage::getFragment() const { return fileInfo ? fileInfo->getFragment() : KVCStr(); }
KVCStr KVGraphicImage::getBaseUri() const { return fileInfo ? fileInfo->getBaseUri() : KVCStr(); }

void KVGraphicImage::setBaseUri(const char* base) {
    if (fileInfo)
        fileInfo->setBaseUri(base ? UnicodeString(base) : UnicodeString());
}

// Although const, this moves the read position of a stream that others using the same file info
// also read.
std::istream* KVGraphicImage::getLocalStream() const { return fileInfo ? fileInfo->getLocalStream() : nullptr; }

void KVGraphicImage::releaseLocalStream() const {
    if (fileInfo)
        fileInfo->releaseLocalStream();
}

KVCStr KVGraphicImage::getTempFile(const char* dir, const char* prefix, const char* ext) const {
    if (!fileInfo)
        return KVCStr();
    return fileInfo->getTempFile(dir ? UnicodeString(dir) : UnicodeString(),
                                 prefix ? UnicodeString(prefix) : UnicodeString(), ext);
}

KVCStr KVGraphicImage::getTempFileName() const { return fileInfo ? fileInfo->getTempFileName() : KVCStr(); }

void KVGraphicImage::releaseTempFile() const {
    if (fileInfo)
        fileInfo->releaseTempFile();
}

KVError KVGraphicImage::makeError(KVGraphicError code, const UnicodeString& arg) const {
    KVError built;
    // The call returns a reference to `built`, which is copied into the result before the local
    // goes away.
    if (fileInfo)
        return fileInfo->makeGraphicError(built, code, arg);
    // A nameless file info stands in, so the message gets no file name.
    return KVGraphicFileInfo().makeGraphicError(built, code, arg);
}

void KVGraphicImage::throwError(KVGraphicError code, const UnicodeString& arg) const { throw makeError(code, arg); }

UnicodeString KVGraphicImage::toString() const {
    std::istream* source = getLocalStream();
    if (!source)
        return UnicodeString();
    KvoCommon::KVMemStream packed(nullptr, kMemStreamBlockSize, false);
    // Data that is already gzip is not packed a second time but encoded as it stands, like that of
    // formats without gzip.
    if (isGzipPossible() && !KvoCommon::KVUri::isGzip(*source)) {
        rewindStream(*source);
        {
            // The inner block ends the gzip stream's life before `packed` is rewound and read.
            KvoCommon::KVGzipOStream gzip(packed);
            gzip << source->rdbuf();
            if (!gzip.flush())
                packed.setstate(std::ios::badbit);
        }
        rewindStream(packed);
        return fileToString(packed, mimeType, getPageNumber());
    }
    // The gzip test above may have read from the stream.
    rewindStream(*source);
    return fileToString(*source, mimeType, getPageNumber());
}

UnicodeString KVGraphicImage::fileToString(std::istream& stream, const UnicodeString& mime, int page) {
    try {
        // Stays -1 when the stream cannot seek to its end; otherwise it is the size of the whole
        // stream, counted from offset 0.
        int64_t length = -1;
        if (stream.seekg(0, std::ios::end)) {
            length = static_cast<int64_t>(stream.tellg());
            stream.seekg(0, std::ios::beg);
        }
        UnicodeString parameters;
        // Page 3 adds "page=3"; zero or a negative number adds no parameter.
        if (page > 0)
            parameters = UNICODE_STRING_SIMPLE("page=") + KVValue(static_cast<int32_t>(page)).toString();
        return KvoCommon::KVUtil::encodeBase64(stream, length, mime, parameters);
    } catch (...) {
        // A failed encoding gives the same empty text as an image without a source, so callers
        // cannot tell the two apart.
        return UnicodeString();
    }
}

}  // namespace KvoGraphic
