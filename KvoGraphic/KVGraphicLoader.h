#pragma once
#include <deque>
#include <istream>
#include <map>
#include <memory>
#include <unicode/unistr.h>

#include "KvoGraphic/KVFontManager.h"
#include "KvoGraphic/KVGraphicImage.h"
#include "KvoGraphic/KVGraphicType.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "KvoGraphic/KVOParameters.h"
#include "common/KVError.h"
#include "common/KVLock.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KvoExport.h"

namespace KvoCommon {
class KVNode;
}

namespace KvoGraphic {

class ExternalLoaderRegistry;
namespace PictureBridge {
// Deletes a registry of the rendering bridges (KVGraphicPictureBridge.h), which define it.
struct RegistryDeleter {
    void operator()(ExternalLoaderRegistry* registry) const;
};
}  // namespace PictureBridge
class KVGraphicCheckBuff;
class KVGraphicFileInfo;

// The object a host asks for pictures. It chooses each picture's format, builds its image and
// reads its header, and keeps the caches that make repeated references cheap and failures quiet:
// images by requested name, the errors of names that failed (answered later with the broken-image
// picture), the whole data of remote sources, PDF explorers and page tools (five each), and the
// printer-marks picture.
class KVO_EXPORT KVGraphicLoader : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(KVGraphicLoader, KvoCommon::KVRCObject, TypeIds::KVGraphicLoader)

public:
    using ImagePtr = KvoCommon::KVPtr<KVGraphicImage>;

    explicit KVGraphicLoader(KvoFont::KVFontManager* fontManager = nullptr);
    ~KVGraphicLoader() override;
    KVGraphicLoader(const KVGraphicLoader&) = delete;
    KVGraphicLoader& operator=(const KVGraphicLoader&) = delete;

    // Loads a picture by URI (a path, a file: or data: URI, or any scheme the host's resolver
    // answers). Raises 0x4E02 for an empty name, 0x4E03 when no stream can be had, 0x4E04 for a
    // missing local file, 0x4E06 for an unknown format, or a reader's error; a name that failed
    // once gives the broken-image picture from then on.
    ImagePtr loadFromFile(const UnicodeString& name, const KVOParameters* params);
    // A stream taken over (deleted with the image's file info).
    ImagePtr loadLocalFile(std::istream& stream, const KVOParameters* params);
    // A stream borrowed: it must outlive the image.
    ImagePtr loadFromStream(std::istream* stream, const KVOParameters* params);
    // A stream read whole after the load: the host may close it when the call returns.
    ImagePtr loadFromTempStream(std::istream* stream, const KVOParameters* params);
    ImagePtr loadFromMemory(const unsigned char* data, unsigned int length, const UnicodeString& base,
                            const KVOParameters* params);
    // Base64 text (UTF-16 units); the text itself is the cache key. Page > 0 becomes "#page=N".
    ImagePtr loadFromBase64(const unsigned short* text, int length, const UnicodeString& base,
                            const KVOParameters* params, const UnicodeString& mimeType, int page);
    // A data URI, or bare base64 text.
    ImagePtr loadFromString(const UnicodeString& text, const UnicodeString& base, const KVOParameters* params);
    // A text node's text (leading white space dropped) or a node saved as XML.
    ImagePtr loadFromNode(KvoCommon::KVNode* node, const UnicodeString& base, const KVOParameters* params);

    // A page of a PDF document with the given size in points, read from nothing: its file info
    // names the page ("uri#page=N"); it has no parameter copy and is not cached.
    ImagePtr makePDFImage(const UnicodeString& uri, int page, KvoCommon::KVLength width, KvoCommon::KVLength height);

    // The format of a source without loading it: `type` 0 runs every test, another type of the
    // format table only that one. 0 for a missing or unreadable source or an unknown format.
    KVGraphicType checkFromFile(const UnicodeString& name, KVGraphicType type);
    KVGraphicType checkFromFile(std::istream& stream, const UnicodeString& name, KVGraphicType type);

    KvoFont::KVFontManager* getFontManager() const { return fontManager.get(); }
    void setFontManager(KvoFont::KVFontManager* manager) { fontManager.reset(manager); }

    bool isBrokenImage(const KVGraphicImage* image) const { return image && image == brokenImage.get(); }
    // The fallback pictures, made on first use ("ZUL_BROKENIMG" / "ZUL_NOPREVIMG" name
    // replacements); empty when none can be made.
    ImagePtr getBrokenImage(const KVOParameters* params);
    ImagePtr getNoPreviewImage(const KVOParameters* params);

    // Drops the cached images that only the cache holds, with their memory streams.
    void abandonImage();
    // Empties the images, broken names and page tools; with `all` also the PDF explorers, the
    // printer-marks picture and the memory streams.
    void clear(bool all);

    KvoCommon::KVRCObject* getMemStreamFromMap(const UnicodeString& key) const;
    void setMemStreamFromMap(const UnicodeString& key, KvoCommon::KVRCObject* object);
    KvoCommon::KVRCObject* getPdfExplorer(const UnicodeString& key);
    void setPdfExplorer(const UnicodeString& key, KvoCommon::KVRCObject* object);
    KvoCommon::KVRCObject* getPdfToolPage(const UnicodeString& key);
    void setPdfToolPage(const UnicodeString& key, KvoCommon::KVRCObject* object);

    KVGraphicImage* getPrinterMarksImage(const UnicodeString& uri) const;
    void setPrinterMarksImage(const UnicodeString& uri, KVGraphicImage* image);

    // Replaces the external loaders of `type` by those named (unknown names are skipped).
    void setLoaderType(KVGraphicType type, int count, const UnicodeString* names);
    ExternalLoaderRegistry* getRegistry() const { return registry.get(); }

    // The media-type and extension tables (keys compared in lower case).
    static KVGraphicType getGraphicTypeByMime(const UnicodeString& mimeType);
    static KVGraphicType getGraphicTypeByExt(const char* ext);
    static KVGraphicType getGraphicTypeByFile(const char* name);

    // The test of `type` when the format table has one, else every test in autodetect order.
    static KVGraphicType checkFormatByType(KVGraphicCheckBuff& buffer, KVGraphicType type);

private:
    // One use-ordered cache of at most five entries (PDF explorers, PDF page tools).
    struct UseQueueCache {
        std::map<UnicodeString, KvoCommon::KVPtr<KvoCommon::KVRCObject>> entries;
        std::deque<UnicodeString> queue;
        KvoCommon::KVRCObject* get(const UnicodeString& path);
        void set(const UnicodeString& path, KvoCommon::KVRCObject* object);
        void clear();
    };

    // The key under which the caches keep a name: the name itself, or a digest of a long one (a
    // data URI, base64 text), so that no cache keeps a copy of a long text.
    static UnicodeString cacheKey(const UnicodeString& name);

    ImagePtr loadGraphicFile(KVGraphicFileInfo* fileInfo, const KVOParameters* params,
                             const UnicodeString& mimeType);
    // The same with the cache key of the file info's requested name made already.
    ImagePtr loadGraphicFile(KVGraphicFileInfo* fileInfo, const KVOParameters* params, const UnicodeString& mimeType,
                             const UnicodeString& key);
    ImagePtr readImage(KVGraphicFileInfo* fileInfo, const KVOParameters* params, const UnicodeString& mimeType,
                       const UnicodeString& key);
    KVGraphicType checkGraphicFile(KVGraphicFileInfo* fileInfo, const UnicodeString& mimeType, KVGraphicType type);
    // Loads from a stream given to a file info without a name (never cached nor recorded).
    ImagePtr loadWithoutName(std::istream* stream, bool take, const UnicodeString& base, const KVOParameters* params);
    KvoCommon::KVRCObject* memStreamByKey(const UnicodeString& key) const;
    void setMemStreamByKey(const UnicodeString& key, KvoCommon::KVRCObject* object);
    void eraseMemStream(const UnicodeString& key);
    // The image cached under `key` (a cache key), or the broken-image picture (error record emptied) when the
    // key failed before; false when neither is there.
    bool findCached(const UnicodeString& key, const KVOParameters* params, ImagePtr& out);
    void recordBroken(const UnicodeString& key, const KvoCommon::KVError& error);
    void storeImage(const UnicodeString& key, const ImagePtr& image);
    ImagePtr fallbackImage(ImagePtr& slot, const char* variable, bool broken, const KVOParameters* params);

    ImagePtr brokenImage;
    ImagePtr noPreviewImage;
    std::map<UnicodeString, ImagePtr> imageCache;
    std::map<UnicodeString, KvoCommon::KVError> brokenUris;
    KvoCommon::KVPtr<KvoFont::KVFontManager> fontManager;
    UseQueueCache pdfExplorers;
    UseQueueCache pdfToolPages;
    UnicodeString printerMarksUri;
    KvoCommon::KVPtr<KVGraphicImage> printerMarksImage;
    std::map<UnicodeString, KvoCommon::KVPtr<KvoCommon::KVRCObject>> memStreams;
    mutable KvoCommon::KVLock lock;
    std::unique_ptr<ExternalLoaderRegistry, PictureBridge::RegistryDeleter> registry;
};

}  // namespace KvoGraphic
