// The load entry points of KVGraphicLoader besides loadFromFile, and the format checks.
#include <memory>

#include "KvoGraphic/KVGraphicCheckBuff.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicFormats.h"
#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/KVGraphicLoader.h"
#include "common/KVDataUri.h"
#include "common/KVDocument.h"
#include "common/KVMemStream.h"
#include "common/KVNode.h"
#include "common/KVUri.h"
#include "common/KVUtil.h"

namespace KvoGraphic {

using KvoCommon::KVError;
using KvoCommon::KVMemStream;
using KvoCommon::KVMutex;
using KvoCommon::KVPtr;
using KvoCommon::KVUri;

namespace {

// Held in a unique_ptr until the caller hands it over with release(), so an exception before that
// point frees the stream; a failed decode in loadFromBase64 is such a case. Without a source the
// stream starts empty and the caller fills it.
std::unique_ptr<KVMemStream> newMemStream(std::istream* source = nullptr) {
    return std::make_unique<KVMemStream>(source, kMemStreamBlockSize, false);
}

}  // namespace

KVGraphicLoader::ImagePtr KVGraphicLoader::loadWithoutName(std::istream* stream, bool take, const UnicodeString& base,
                                                           const KVOParameters* params) {
    // The counted pointer here lasts only for this call; afterwards the file info, and a stream it
    // took, live on only as long as the image refers to them. With `take` false, deleting the
    // stream stays with the caller.
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(stream, take);
    info->setBaseUri(base);
    return loadGraphicFile(info.get(), params, UnicodeString());
}

// Although passed by reference, the stream must have been made with new and must not be used as an
// owned object afterwards, because the file info deletes it.
KVGraphicLoader::ImagePtr KVGraphicLoader::loadLocalFile(std::istream& stream, const KVOParameters* params) {
    return loadWithoutName(&stream, true, UnicodeString(), params);
}

KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromStream(std::istream* stream, const KVOParameters* params) {
    return loadWithoutName(stream, false, UnicodeString(), params);
}

// The raw pointer stays usable after the load because the file info, not this function, owns the
// memory stream. When the load throws, length() is not reached and the rest of the host's stream
// is not pulled in.
KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromTempStream(std::istream* stream, const KVOParameters* params) {
    KVMemStream* data = newMemStream(stream).release();
    ImagePtr image = loadWithoutName(data, true, UnicodeString(), params);
    // The image's file info owns the memory stream; take the rest of the host's stream into it.
    data->length();
    return image;
}

KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromMemory(const unsigned char* data, unsigned int length,
                                                          const UnicodeString& base, const KVOParameters* params) {
    // The load reads the caller's bytes in place; the image keeps a copy of its own only when it
    // still reads them once the load is done (a workbook picture reads its chart document instead).
    auto stream = newMemStream();
    // Null data or a zero length leaves the stream empty, and the load still runs and decides what
    // to make of no data.
    if (data && length > 0)
        stream->rdbuf()->borrow(reinterpret_cast<const char*>(data), length);
    // Made here instead of through loadWithoutName, because the file info has to be asked after
    // the load which stream it still holds.
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
    info->setLocalStream(stream.release(), true);
    info->setBaseUri(base);
    ImagePtr image = loadGraphicFile(info.get(), params, UnicodeString());
    // Only this stream borrows, so a memory stream held now that borrows is this one.
    if (auto* held = dynamic_cast<KVMemStream*>(info->heldStream()))
        held->rdbuf()->copyBorrowed();
    return image;
}

KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromBase64(const unsigned short* text, int length,
                                                          const UnicodeString& base, const KVOParameters* params,
                                                          const UnicodeString& mimeType, int page) {
    // The text is read in place; the caches keep it by its key (a digest when it is long).
    const UnicodeString data = text && length > 0
                                   ? UnicodeString(false, reinterpret_cast<const char16_t*>(text), length)
                                   : UnicodeString();
    // The file info below has no name, so loadGraphicFile gets an empty key and leaves the caches
    // alone. This method does the caching itself: findCached before decoding, storeImage after
    // success, recordBroken after failure, all under this one key.
    const UnicodeString key = cacheKey(data);
    ImagePtr image;
    if (findCached(key, params, image))
        return image;
    try {
        KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo());
        auto stream = newMemStream();
        // Page 3 gives the fragment "#page=3"; 0 or a negative page sets none.
        if (page > 0)
            info->setFragment(UNICODE_STRING_SIMPLE("#page=") + KvoCommon::KVUtil::toString(page));
        // Thrown inside the try block, so malformed text is recorded like a failed load and the
        // next request for it is answered by findCached without decoding again.
        if (!KvoCommon::KVUtil::decodeBase64(data, *stream))
            info->throwGraphicError(KVERR_CANNOT_LOAD, UNICODE_STRING_SIMPLE("Malformed base64 data"));
        info->setLocalStream(stream.release(), true);
        info->setBaseUri(base);
        image = loadGraphicFile(info.get(), params, mimeType, UnicodeString());
        storeImage(key, image);
        return image;
    } catch (const KVError& e) {
        // A KVError is recorded and then passed on, so the first caller sees the real error.
        // Exceptions of other kinds pass through unrecorded.
        recordBroken(key, e);
        throw;
    }
}

KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromString(const UnicodeString& text, const UnicodeString& base,
                                                          const KVOParameters* params) {
    const KVUri uri(KVUri(base), text);
    KvoCommon::KVDataUri dataUri(uri);
    dataUri.init();
    const int32_t offset = dataUri.getDataOffset();
    // A negative offset means the text is no data URI, so the whole text is taken as base64, with
    // no media type and no page.
    if (offset < 0)
        return loadFromBase64(reinterpret_cast<const unsigned short*>(text.getBuffer()), text.length(), base, params,
                              UnicodeString(), 0);
    const UnicodeString& all = uri.toString();
    // Only the part behind the header is passed on: in "data:image/png;base64,AAAA" the data
    // starts at 22 and the length is 26, so 4 units are decoded. The pointer leads into the URI's
    // text, which must stay alive and unchanged until the call returns.
    return loadFromBase64(reinterpret_cast<const unsigned short*>(all.getBuffer() + offset), all.length() - offset,
                          base, params, dataUri.getMediaType(), dataUri.getPage());
}

KVGraphicLoader::ImagePtr KVGraphicLoader::loadFromNode(KvoCommon::KVNode* node, const UnicodeString& base,
                                                        const KVOParameters* params) {
    auto stream = newMemStream();
    // Both branches fill the same stream, which is then loaded without a name. A null node, a node
    // without an owner document or a text of white space alone leaves it empty, and the load still
    // runs.
    if (node && node->isTextNode()) {
        UnicodeString text = node->getTextValue();
        int32_t start = 0;
        while (start < text.length() && (text[start] == u' ' || text[start] == u'\t' || text[start] == u'\n' ||
                                         text[start] == u'\r'))
            ++start;
        // "\n  <svg" is cut at 3 and starts with "<svg". An XML declaration is allowed only at the
        // very start of the data, so white space left in front of it would make the text
        // malformed.
        const KVCStr rest(UnicodeString(text, start));
        const std::string& bytes = rest.c_str("UTF-8");
        stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else if (node) {
        if (const KvoCommon::KVDocument* document = node->getOwnerDocument())
            document->save(*stream, node, UnicodeString());
    }
    return loadWithoutName(stream.release(), true, base, params);
}

// Goes round loadGraphicFile: no format test runs and nothing here checks that the document exists
// or has such a page.
KVGraphicLoader::ImagePtr KVGraphicLoader::makePDFImage(const UnicodeString& uri, int page, KvoCommon::KVLength width,
                                                        KvoCommon::KVLength height) {
    KVUri name(uri + UNICODE_STRING_SIMPLE("#page=") + KvoCommon::KVUtil::toString(page));
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(name.getLocalPath()));
    // removeFragment changes `name` as well as returning the fragment, so the order matters: the
    // local path was taken from it before this call.
    info->setFragment(name.removeFragment());
    ImagePtr image(makePDFPageImage(page, width, height));
    image->setFileInfo(info.get());
    return image;
}

KVGraphicType KVGraphicLoader::checkFromFile(const UnicodeString& name, KVGraphicType type) {
    if (name.isEmpty())
        return KVGRAPHIC_NONE;
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(name));
    KVUri uri(name);
    // Cut off before the URI is used, so the existence test and the fetch work without the
    // fragment, while the file info was made with the full name, which serves as the cache key.
    info->setFragment(uri.removeFragment());
    UnicodeString mimeType;
    try {
        if (!uri.isFile()) {
            std::unique_ptr<std::istream> fetched(uri.getStream(&mimeType));
            if (!fetched)
                return KVGRAPHIC_NONE;
            // The fetched stream is deleted at the end of this block, so its bytes are copied into
            // a stream the file info owns and the tests can read later.
            auto copy = newMemStream();
            *copy << fetched->rdbuf();
            info->setLocalStream(copy.release(), true);
        } else if (!uri.isFileExists()) {
            return KVGRAPHIC_NONE;
        }
        info->setBaseUri(uri.getBaseString());
    } catch (...) {
        // A format check answers KVGRAPHIC_NONE where a load would raise, whatever was thrown
        // while resolving or fetching.
        return KVGRAPHIC_NONE;
    }
    return checkGraphicFile(info.get(), mimeType, type);
}

KVGraphicType KVGraphicLoader::checkFromFile(std::istream& stream, const UnicodeString& name, KVGraphicType type) {
    KVPtr<KVGraphicFileInfo> info(new KVGraphicFileInfo(name));
    // The stream stays the caller's; the name serves to look in the caches first, so a known name
    // is answered without reading the stream.
    info->setLocalStream(&stream, false);
    return checkGraphicFile(info.get(), UnicodeString(), type);
}

KVGraphicType KVGraphicLoader::checkGraphicFile(KVGraphicFileInfo* info, const UnicodeString& mimeType,
                                                KVGraphicType type) {
    const UnicodeString key = cacheKey(info->getOrgFileName());
    if (!key.isEmpty()) {
        // The lock covers only the two map lookups and is released before the source is read, so a
        // slow source does not hold up other users of the caches.
        KVMutex guard(lock);
        if (const auto it = imageCache.find(key); it != imageCache.end())
            return it->second->getGraphicType();
        // A name that failed to load is not tried again. The check itself records nothing, so an
        // unknown format found here does not mark the name as broken.
        if (brokenUris.count(key))
            return KVGRAPHIC_NONE;
    }
    try {
        KVGraphicCheckBuff buffer(info);
        // A requested type is final: when its test fails, the others are not tried.
        if (type != KVGRAPHIC_NONE)
            return checkFormatByType(buffer, type);
        const KVGraphicType byMime = mimeType.isEmpty() ? KVGRAPHIC_NONE : getGraphicTypeByMime(mimeType);
        KVGraphicType result = byMime != KVGRAPHIC_NONE ? checkFormatByType(buffer, byMime) : KVGRAPHIC_NONE;
        // The media type is only a hint for which test to run first. JPEG data announced as
        // "image/png" fails the PNG test and is then found by the full run; an unlisted media type
        // goes straight to the full run.
        if (result == KVGRAPHIC_NONE)
            result = checkFormatByType(buffer, KVGRAPHIC_NONE);
        return result;
    } catch (const KVError&) {
        return KVGRAPHIC_NONE;
    }
}

}  // namespace KvoGraphic
