/*
 * Turns a file name, URI or prepared file info into a picture object and keeps the caches that
 * spare repeated work. A load by name checks the failed names, opens or fetches the data, then
 * looks in the image cache; on a miss, unused images are dropped, a format is chosen by its test
 * and the new image reads its own fields from the check buffer. A failed load with a key throws
 * and is recorded, so that later loads get the broken-image picture. One lock guards the maps.
 */
#include "KvoGraphic/KVGraphicLoader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFallbackData.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicFormats.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/KVGraphicPictureBridge.h"
#include "KvoGraphic/MemoryFile.h"
#include "KvoGraphic/StreamState.h"
#include "common/KVDigest.h"
#include "common/KVMemStream.h"
#include "common/KVNameTable.h"
#include "common/KVTempFile.h"
#include "common/KVUri.h"
#include "common/KVUtil.h"

namespace KvoGraphic {

using KvoCommon::KVError;
using KvoCommon::KVMemStream;
using KvoCommon::KVMutex;
using KvoCommon::KVPtr;
using KvoCommon::KVRCObject;
using KvoCommon::KVUri;

namespace {

// An empty error record: code 0, empty texts, -1 and -1.
void resetError(const KVGraphicLoader::ImagePtr& image) {
    // The pointer is empty when neither a replacement nor the built-in fallback picture could be
    // loaded.
    if (image)
        image->setError(KVError());
}

// On a match the optional `rest` receives the trimmed text after the prefix; otherwise it is left
// as it was.
bool startsWith(const UnicodeString& text, const char* prefix, UnicodeString* rest = nullptr) {
    const UnicodeString p(prefix, -1, US_INV);
    if (!text.startsWith(p))
        return false;
    if (rest)
        *rest = UnicodeString(text, p.length()).trim();
    return true;
}

// The media type a content-type hint names: the text after "content-type:", the media type of
// the SVG or MathML class for their namespace after "namespace-uri:", or the whole text; all
// trimmed.
UnicodeString hintMediaType(const UnicodeString& contentType) {
    // "content-type: image/jp2" gives "image/jp2".
    UnicodeString rest;
    if (startsWith(contentType, "content-type:", &rest))
        return rest;
    if (startsWith(contentType, "namespace-uri:", &rest)) {
        if (rest == UnicodeString(KvoCommon::KVNameTable::SVG_NAMESPACE))
            return UNICODE_STRING_SIMPLE("image/svg+xml");
        if (rest == UnicodeString(KvoCommon::KVNameTable::MATHML_NAMESPACE))
            return UNICODE_STRING_SIMPLE("application/mathml+xml");
        // Another namespace names no format; the empty result makes readImage pass over the hint
        // and record no conflict for it.
        return UnicodeString();
    }
    return UnicodeString(contentType).trim();
}

// True when the last two bytes of the data are the JPEG end marker FF D9.
bool endsWithEoi(std::istream* stream) {
    if (!stream)
        return false;
    recoverStream(*stream);
    char tail[2] = {};
    // When the seek fails, the read delivers nothing and the count test below gives false.
    stream->seekg(-2, std::ios::end);
    stream->read(tail, 2);
    // char may be signed, and the byte FF would then read as -1 and not equal 0xFF; hence the
    // casts.
    const bool ok = stream->gcount() == 2 && static_cast<unsigned char>(tail[0]) == 0xFF &&
                    static_cast<unsigned char>(tail[1]) == 0xD9;
    recoverStream(*stream);
    return ok;
}

// The whole data of a fetched stream in memory; a stream that is in memory already is kept as it is.
std::unique_ptr<KVMemStream> wholeInMemory(std::unique_ptr<std::istream> stream) {
    std::unique_ptr<KVMemStream> data;
    if (auto* memory = dynamic_cast<KVMemStream*>(stream.get())) {
        // Ownership moves from one pointer type to the other; without the release both would
        // delete the stream.
        stream.release();
        data.reset(memory);
    } else {
        data = std::make_unique<KVMemStream>(nullptr, kMemStreamBlockSize, false);
        data->rdbuf()->setSource(stream.release(), true);
    }
    data->length();
    return data;
}

// Replaces the file info's data by the gunzipped bytes that `buffer` reads, held in memory (so the
// file info never opens the compressed source again); closes `buffer`. Unpacked data beyond
// kMaxUnpackedPictureBytes makes the picture broken.
void keepUnpackedData(KVGraphicFileInfo& info, KVGraphicCheckBuff& buffer) {
    auto data = std::make_unique<KVMemStream>(nullptr, kMemStreamBlockSize, false);
    std::istream* in = buffer.getStream();
    std::array<char, kMemStreamBlockSize> piece;
    uint64_t total = 0;
    // Each pass copies one piece; the copy ends at the end of the data or at the cap.
    while (in) {
        // A short last read sets the fail state, but gcount still tells the bytes delivered: 20000
        // bytes come as 8192, 8192 and 3616, and the next pass gets 0 and stops.
        in->read(piece.data(), piece.size());
        const std::streamsize count = in->gcount();
        if (count <= 0)
            break;
        total += uint64_t(count);
        // Tested before the write, so the copy never grows past the cap, and the file info still
        // has its old data when this throws.
        if (total > kMaxUnpackedPictureBytes)
            info.throwGraphicError(KVERR_BROKEN, UNICODE_STRING_SIMPLE("unpacked data too large"));
        data->write(piece.data(), count);
    }
    buffer.close();
    const KVPtr<MemoryFile> file(new MemoryFile(std::move(data)));
    info.setSharedStream(file->getStream(), file.get());
}

// Names that differ in their fragment alone meet in one entry of the PDF caches.
UnicodeString withoutFragment(const UnicodeString& key) {
    KVUri uri(key);
    uri.removeFragment();
    return uri.getLocalPath();
}

}  // namespace

UnicodeString KVGraphicLoader::cacheKey(const UnicodeString& name) {
    // Lengths count UTF-16 units: a name of 1024 is its own key, one of 1025 becomes a digest
    // followed by ":1025".
    if (name.length() <= static_cast<int32_t>(kMaxPlainCacheKeyLength))
        return name;
    // U+0000 starts no name a host writes, so a digest never equals a plain key.
    return UnicodeString(char16_t(0)) + u"sha256:" + KvoCommon::KVDigest::hexOf(name) + u":" +
           KvoCommon::KVUtil::toString(name.length());
}

KVGraphicLoader::KVGraphicLoader(KvoFont::KVFontManager* manager)
    : fontManager(manager), registry(PictureBridge::makeRegistry()) {}

KVGraphicLoader::~KVGraphicLoader() = default;

// The first failure for a name throws; later calls return the broken-image picture with a cleared
// error record, or an empty pointer when there is none. A cache hit returns the stored object
// itself, so callers that load the same name share one image.
KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromFile(const UnicodeString& name, const KVOParameters* params) {
    KVUri uri(name);
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(uri.getLocalPath()));
    info->setFragment(uri.removeFragment());
    // Thrown ahead of both try blocks, so an empty name is not recorded as broken.
    if (name.isEmpty())
        info->throwGraphicError(KVERR_NO_FILENAME);
    // A data URI is its own local path: one digest serves every cache.
    const UnicodeString nameKey = cacheKey(name);
    // The name key records failures to open the source. The path key serves the image cache, the
    // memory streams and failures to read the picture; abandonImage relies on an image and its
    // stream having the same key.
    const UnicodeString pathKey = info->getOrgFileName() == name ? nameKey : cacheKey(info->getOrgFileName());
    {
        // The lock is held while getBrokenImage may load a picture, and that load takes it again
        // in abandonImage, so the mutex must let its owning thread enter twice.
        KVMutex guard(lock);
        if (brokenUris.count(nameKey)) {
            ImagePtr broken = getBrokenImage(params);
            resetError(broken);
            return broken;
        }
    }
    UnicodeString mimeType;
    UnicodeString fetchedKey;  // the memory-stream entry made by this load
    try {
        // The resolver is asked first, so it can supply data even for a file URI. A plain file
        // without a resolved stream is just checked for existence here.
        std::unique_ptr<std::istream> resolved(uri.getStreamFromResolver());
        if (!uri.isFile() || resolved) {
            // The memory stream is kept under the name's local path (with its fragment), the
            // file info's requested name.
            const UnicodeString& streamKey = pathKey;
            // Hosts can put other objects in this map through setMemStreamFromMap, so the type is
            // tested before the cast.
            KVRCObject* cached = memStreamByKey(streamKey);
            KVPtr<MemoryFile> file(cached && cached->isA(MemoryFile::getStaticTypeID())
                                       ? static_cast<MemoryFile*>(cached)
                                       : nullptr);
            if (!file) {
                if (!resolved) {
                    UnicodeString message;
                    // Data from the resolver or the cache comes without a media type; its format
                    // is then found by the hint or by autodetection.
                    resolved.reset(uri.getStream(&mimeType, &message));
                    if (!resolved)
                        info->throwGraphicError(KVERR_CANNOT_LOAD, message);
                }
                file.reset(new MemoryFile(wholeInMemory(std::move(resolved))));
                setMemStreamByKey(streamKey, file.get());
                // Remembered just for data fetched here, so a later failure does not drop a stream
                // that was reused from the cache.
                fetchedKey = streamKey;
            }
            info->setSharedStream(file->getStream(), file.get());
        } else if (!uri.isFileExists()) {
            info->throwGraphicError(KVERR_NOT_FOUND);
        }
        info->setBaseUri(uri.getBaseString());
    } catch (const KVError& e) {
        recordBroken(nameKey, e);
        throw;
    }
    try {
        // The key is handed on so that a long data URI is not digested again.
        return loadGraphicFile(info.get(), params, mimeType, pathKey);
    } catch (const KVError&) {
        // The broken-URI map answers the name from now on: the data fetched for it is not kept.
        if (!fetchedKey.isEmpty())
            eraseMemStream(fetchedKey);
        throw;
    }
}

// An info with an empty name has an empty key: its picture is neither looked up nor stored, and
// its failure is not recorded.
KVGraphicLoader::ImagePtr KVGraphicLoader::loadGraphicFile(KVGraphicFileInfo* fileInfo, const KVOParameters* params,
                                                           const UnicodeString& mimeType) {
    return loadGraphicFile(fileInfo, params, mimeType, cacheKey(fileInfo->getOrgFileName()));
}

KVGraphicLoader::ImagePtr KVGraphicLoader::loadGraphicFile(KVGraphicFileInfo* fileInfo, const KVOParameters* params,
                                                           const UnicodeString& mimeType, const UnicodeString& key) {
    const KVPtr<KVGraphicFileInfo> info(fileInfo);
    ImagePtr image;
    // A hit can still carry an empty pointer, for a broken key without a fallback picture.
    if (!key.isEmpty() && findCached(key, params, image))
        return image;
    // Comes after the lookup; otherwise an image that only the cache still holds would be dropped
    // just before it is asked for again.
    abandonImage();
    try {
        return readImage(info.get(), params, mimeType, key);
    } catch (const KVError& e) {
        if (!key.isEmpty())
            recordBroken(key, e);
        throw;
    }
}

// Tries the media type, then the content-type hint, then autodetection, and takes the first format
// whose test accepts the data. A stated type does not force a format: data starting FF D8 sent as
// image/jp2 fails the JP2 test, so image/jp2 becomes the conflict, the later steps look for the
// format, and the image gets the media-conflict warning.
KVGraphicLoader::ImagePtr KVGraphicLoader::readImage(KVGraphicFileInfo* info, const KVOParameters* params,
                                                     const UnicodeString& mimeType, const UnicodeString& key) {
    KVGraphicCheckBuff buffer(info);
    UnicodeString conflict;
    KVGraphicType found = KVGRAPHIC_NONE;
    KVGraphicType explicitType = KVGRAPHIC_NONE;
    if (!mimeType.isEmpty()) {
        explicitType = getGraphicTypeByMime(mimeType);
        if (explicitType != KVGRAPHIC_NONE)
            found = checkFormatByType(buffer, explicitType);
        // Covers an unknown media type as well as a failed test.
        if (found == KVGRAPHIC_NONE)
            conflict = mimeType;
    }
    if (found == KVGRAPHIC_NONE && params && !params->contentType.isEmpty() &&
        params->contentType != KvoCommon::KVNameTable::getSharedNameString(KvoCommon::KV_NAME_AUTO)) {
        const UnicodeString hint = hintMediaType(params->contentType);
        if (!hint.isEmpty()) {
            const KVGraphicType hintType = getGraphicTypeByMime(hint);
            // A hint that names the type whose test already failed is not tested again.
            if (hintType != KVGRAPHIC_NONE && hintType != explicitType)
                found = checkFormatByType(buffer, hintType);
            // The warning names the last stated type that did not fit. When the hint fits, a
            // conflict from the media type stays and still gives the warning.
            if (found == KVGRAPHIC_NONE)
                conflict = hint;
        }
    }
    if (found == KVGRAPHIC_NONE)
        found = checkFormatByType(buffer, KVGRAPHIC_NONE);

    const KVGraphicFormat* format = findGraphicFormat(found);
    if (!format)
        info->throwGraphicError(KVERR_UNKNOWN_FORMAT);
    ImagePtr image(format->makeImage());
    // A text picture sent as text/plain, for example, loads without the conflict warning.
    if (image->isText() && startsWith(conflict, "text/"))
        conflict.remove();
    image->setFileInfo(info);
    image->setParam(params);
    // A picture found in gunzipped data that its class does not unpack itself reads the unpacked
    // bytes, which are what its test saw (and what its toString writes).
    std::optional<KVGraphicCheckBuff> unpacked;
    if (buffer.isGzip() && !image->isGzipPossible()) {
        keepUnpackedData(*info, buffer);
        unpacked.emplace(info);
        // The result is not needed. The run leaves the new buffer as a format test would, and the
        // JPEG setInfo, for one, starts with has() and no fill() of its own.
        checkFormatByType(*unpacked, found);
    }
    // Later steps must read through this reference, because keepUnpackedData has closed the first
    // buffer.
    KVGraphicCheckBuff& reading = unpacked ? *unpacked : buffer;
    image->setInfo(reading, this);

    const bool endOk = image->getGraphicType() != KVGRAPHIC_JPEG || endsWithEoi(reading.getStream());
    // Stored after setInfo, so a picture that throws there never enters the cache. The warnings
    // set below reach the cached object too, as both pointers share it.
    if (!key.isEmpty())
        storeImage(key, image);
    KVError warning;
    // An image holds one error record, so a media conflict hides a missing end marker.
    if (!conflict.isEmpty())
        image->setError(info->makeGraphicError(warning, KVWARN_MEDIA_CONFLICT, conflict));
    else if (!endOk)
        image->setError(info->makeGraphicError(warning, KVWARN_MISSING_EOI));
    reading.close();
    return image;
}

KVGraphicType KVGraphicLoader::checkFormatByType(KVGraphicCheckBuff& buffer, KVGraphicType type) {
    const auto run = [&buffer](KVGraphicType t, bool compound) {
        const KVGraphicFormat* format = findGraphicFormat(t);
        // In autodetection a compound file is offered just to the formats that take such files; a
        // type asked for by name passes false and is tested regardless.
        if (!format || (compound && !format->takesCompoundFiles))
            return KVGRAPHIC_NONE;  // no class reads this type (yet), or its test refuses the data
        if (format->gzipFirst)
            buffer.checkGzip();
        return format->checkFormat(buffer);
    };
    // A type of the format table is tested alone; any other value autodetects.
    if (findGraphicFormat(type))
        return run(type, false);
    const bool compound = buffer.fill(kCompoundFileSignature.size()) && buffer.matches(0, kCompoundFileSignature);
    for (const KVGraphicType t : autodetectOrder()) {
        // This entry is a marker, not a format: it places the gzip check ahead of the formats
        // listed after it.
        if (t == KVGRAPHIC_NONE) {
            buffer.checkGzip();
            continue;
        }
        // KVGRAPHIC_NONE is zero, so the first format that accepts wins, and the order of the
        // table settles data that several tests would take.
        if (const KVGraphicType result = run(t, compound))
            return result;
    }
    return KVGRAPHIC_NONE;
}

// Images are looked up first, so a key in both maps gives its image. That image keeps the
// parameter copy of the load that stored it; `params` matters just when a fallback picture has to
// be loaded.
bool KVGraphicLoader::findCached(const UnicodeString& key, const KVOParameters* params, ImagePtr& out) {
    KVMutex guard(lock);
    if (const auto it = imageCache.find(key); it != imageCache.end()) {
        out = it->second;
        return true;
    }
    if (brokenUris.count(key)) {
        out = getBrokenImage(params);
        resetError(out);
        return true;
    }
    return false;
}

// The entry stays until clear, so a file that appears later under a failed name is still answered
// with the broken-image picture.
void KVGraphicLoader::recordBroken(const UnicodeString& key, const KVError& error) {
    KVMutex guard(lock);
    brokenUris.insert_or_assign(key, error);
}

void KVGraphicLoader::storeImage(const UnicodeString& key, const ImagePtr& image) {
    KVMutex guard(lock);
    imageCache.insert_or_assign(key, image);
}

KVGraphicLoader::ImagePtr KVGraphicLoader::getBrokenImage(const KVOParameters* params) {
    return fallbackImage(brokenImage, "ZUL_BROKENIMG", true, params);
}

KVGraphicLoader::ImagePtr KVGraphicLoader::getNoPreviewImage(const KVOParameters* params) {
    return fallbackImage(noPreviewImage, "ZUL_NOPREVIMG", false, params);
}

// The slot is filled by the first load that succeeds, with that caller's parameters, and clear
// does not empty it, so a later change of the environment variable has no effect. While the slot
// is empty, each call tries again.
KVGraphicLoader::ImagePtr KVGraphicLoader::fallbackImage(ImagePtr& slot, const char* variable, bool broken,
                                                         const KVOParameters* params) {
    if (slot)
        return slot;
    const char* replacement = std::getenv(variable);
    if (replacement && *replacement) {
        KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
        info->setLocalStream(KVUri(UnicodeString(replacement)).getStream(), true);
        try {
            slot = loadGraphicFile(info.get(), params, UnicodeString());
            return slot;
        } catch (...) {
            // A replacement that cannot be loaded gives way to the built-in picture.
        }
    }
    auto data = std::make_unique<KVMemStream>(nullptr, kMemStreamBlockSize, false);
    const bool inflated = broken ? KvoCommon::KVTempFile::inflate(kBrokenImageData, kBrokenImageDataSize, *data)
                                 : KvoCommon::KVTempFile::inflate(kNoPreviewImageData, kNoPreviewImageDataSize, *data);
    if (inflated) {
        KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
        info->setLocalStream(data.release(), true);
        try {
            slot = loadGraphicFile(info.get(), params, UnicodeString());
        } catch (...) {
            // No fallback picture: callers hand on the empty pointer.
        }
    }
    return slot;
}

// A count of 1 means that the cache holds the last reference; an image that a caller still uses
// has at least 2 and stays.
void KVGraphicLoader::abandonImage() {
    KVMutex guard(lock);
    for (auto it = imageCache.begin(); it != imageCache.end();) {
        if (it->second && it->second->getRefCount() == 1) {
            // The stream goes first, because erasing the image entry invalidates the iterator that
            // supplies the key.
            memStreams.erase(it->first);
            it = imageCache.erase(it);
        } else {
            ++it;
        }
    }
}

// Without `all` the memory streams stay, so the next load of a fetched name reads it from memory.
// Images still held by callers live on through their own references.
void KVGraphicLoader::clear(bool all) {
    KVMutex guard(lock);
    imageCache.clear();
    brokenUris.clear();
    pdfToolPages.clear();
    if (all) {
        pdfExplorers.clear();
        printerMarksUri.remove();
        printerMarksImage.reset();
        memStreams.clear();
    }
}

// Forms the key as loadFromFile forms its path key, so hosts and the loader meet in the same
// entries.
KVRCObject* KVGraphicLoader::getMemStreamFromMap(const UnicodeString& key) const {
    return memStreamByKey(cacheKey(KVUri(key).getLocalPath()));
}

void KVGraphicLoader::setMemStreamFromMap(const UnicodeString& key, KVRCObject* object) {
    setMemStreamByKey(cacheKey(KVUri(key).getLocalPath()), object);
}

// The pointer carries no reference of its own; loadFromFile wraps it in a KVPtr to keep the
// object.
KVRCObject* KVGraphicLoader::memStreamByKey(const UnicodeString& key) const {
    KVMutex guard(lock);
    const auto it = memStreams.find(key);
    return it == memStreams.end() ? nullptr : it->second.get();
}

void KVGraphicLoader::setMemStreamByKey(const UnicodeString& key, KVRCObject* object) {
    KVMutex guard(lock);
    // emplace leaves an existing entry in place, so replacing a stream needs an erase first.
    memStreams.emplace(key, object);
}

void KVGraphicLoader::eraseMemStream(const UnicodeString& key) {
    KVMutex guard(lock);
    memStreams.erase(key);
}

KVRCObject* KVGraphicLoader::UseQueueCache::get(const UnicodeString& path) {
    const auto it = entries.find(path);
    if (it == entries.end())
        return nullptr;
    // The back of the queue is the path used last: with A, B, C queued, asking for A gives B, C,
    // A. A repeated request for the last path skips the search.
    if (queue.empty() || queue.back() != path) {
        if (const auto q = std::find(queue.begin(), queue.end(), path); q != queue.end())
            queue.erase(q);
        queue.push_back(path);
    }
    return it->second.get();
}

void KVGraphicLoader::UseQueueCache::set(const UnicodeString& path, KVRCObject* object) {
    entries.emplace(path, object);
    queue.push_back(path);
    if (entries.size() > kPdfCacheEntries) {
        // With a limit of 5, a sixth path drops the one used longest ago. The front must still be
        // in the queue here, as it supplies the key to erase.
        entries.erase(queue.front());
        queue.pop_front();
    }
}

void KVGraphicLoader::UseQueueCache::clear() {
    entries.clear();
    queue.clear();
}

KVRCObject* KVGraphicLoader::getPdfExplorer(const UnicodeString& key) {
    // The path is worked out before the lock is taken, which keeps URI parsing out of the locked
    // part.
    const UnicodeString path = withoutFragment(key);
    KVMutex guard(lock);
    return pdfExplorers.get(path);
}

void KVGraphicLoader::setPdfExplorer(const UnicodeString& key, KVRCObject* object) {
    const UnicodeString path = withoutFragment(key);
    KVMutex guard(lock);
    pdfExplorers.set(path, object);
}

KVRCObject* KVGraphicLoader::getPdfToolPage(const UnicodeString& key) {
    const UnicodeString path = withoutFragment(key);
    KVMutex guard(lock);
    return pdfToolPages.get(path);
}

void KVGraphicLoader::setPdfToolPage(const UnicodeString& key, KVRCObject* object) {
    const UnicodeString path = withoutFragment(key);
    KVMutex guard(lock);
    pdfToolPages.set(path, object);
}

// There is room for one image: any URI other than the one set last gives null.
KVGraphicImage* KVGraphicLoader::getPrinterMarksImage(const UnicodeString& uri) const {
    return uri == printerMarksUri ? printerMarksImage.get() : nullptr;
}

void KVGraphicLoader::setPrinterMarksImage(const UnicodeString& uri, KVGraphicImage* image) {
    printerMarksUri = uri;
    printerMarksImage.reset(image);
}

// The choice goes to the registry that the constructor made for this loader.
void KVGraphicLoader::setLoaderType(KVGraphicType type, int count, const UnicodeString* names) {
    PictureBridge::setLoaderType(*registry, type, count, names);
}

}  // namespace KvoGraphic
