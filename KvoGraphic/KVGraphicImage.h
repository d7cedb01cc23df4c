#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicError.h"
#include "KvoGraphic/KVGraphicFileInfo.h"
#include "KvoGraphic/KVGraphicType.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "KvoGraphic/KVOParameters.h"
#include "common/KVCStr.h"
#include "common/KVError.h"
#include "common/KVLength.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KVUri.h"
#include "common/KVValue.h"
#include "common/KVValueUnitType.h"
#include "common/KvoExport.h"
#include "win/WinTypes.h"

namespace KvoGraphic {

using KvoCommon::KVError;
using KvoCommon::KVLength;
using KvoCommon::KVValueUnitType;

class KVGraphicCheckBuff;
class KVGraphicLoader;
class ExternalLoaderRegistry;

// Abstract base of every picture the library hands out. It holds where the data comes from, the
// media type, the image's own parameter copy, one error or warning record and a cache of objects
// that renderers attach; the format classes fill their size fields in setInfo.
class KVO_EXPORT KVGraphicImage : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(KVGraphicImage, KvoCommon::KVRCObject, TypeIds::KVGraphicImage)

public:
    ~KVGraphicImage() override;
    KVGraphicImage(const KVGraphicImage&) = delete;
    KVGraphicImage& operator=(const KVGraphicImage&) = delete;

    virtual KVGraphicType getGraphicType() const = 0;
    virtual bool isText() const { return false; }
    virtual bool isVector() const = 0;
    virtual int getPixelX() const = 0;
    virtual int getPixelY() const = 0;
    // The size in a length unit (cm, mm, in, pt, pc, twentieth of a point); not a number for any
    // other unit.
    virtual float getLengthX(KVValueUnitType unit) const = 0;
    virtual float getLengthY(KVValueUnitType unit) const = 0;
    // The size in points, given the em size and the percentage base.
    virtual KVLength getWidth(KVLength em, KVLength percentBase) const = 0;
    virtual KVLength getHeight(KVLength em, KVLength percentBase) const = 0;
    virtual KVLength getDepth(KVLength em) const;
    virtual int getBitsPerPixel() const { return 0; }
    virtual bool isGzipPossible() const { return false; }
    // The data as base64 text with its length, media type and page (gzip-compressed first when
    // the format allows it); empty when it cannot be encoded.
    virtual UnicodeString toString() const;
    virtual int getPageNumber() const { return 0; }
    virtual int getPageCount() const { return 1; }
    virtual bool hasTransparent() const { return false; }
    virtual bool hasAlpha() const { return false; }
    virtual bool isStencilMask() const { return false; }
    virtual HBITMAP getBitmapAlpha(int width, int height);
    virtual void releaseBitmapAlpha() {}

    const UnicodeString& getMimeType() const { return mimeType; }
    const KVError& getError() const { return error; }
    void setError(const KVError& e) { error = e; }
    const KVOParameters* getParam() const { return params.get(); }
    // The parameter copy's pixel width / height (0 without a parameter copy).
    KVLength getPxUnitSizeX() const;
    KVLength getPxUnitSizeY() const;

    // Renderer objects by type identifier; the cache holds a reference until cleared.
    void setRenderObject(KvoCommon::KVRCObject* object);
    void clearRenderObject(uint32_t typeId);
    KvoCommon::KVRCObject* getRenderObject(uint32_t typeId) const;

    bool isRaster() const { return !isVector(); }

    // Forwarders to the file info.
    KVCStr getOrgFileName() const;
    const KvoCommon::KVUri& getFileName() const;
    KVCStr getFragment() const;
    KVCStr getBaseUri() const;
    void setBaseUri(const char* base);
    std::istream* getLocalStream() const;
    void releaseLocalStream() const;
    KVCStr getTempFile(const char* dir, const char* prefix, const char* ext) const;
    KVCStr getTempFileName() const;
    void releaseTempFile() const;

    // The error `code` built for this image's file (an image without file info names none).
    KVError makeError(KVGraphicError code, const UnicodeString& arg = UnicodeString()) const;
    // Throws the error `code` built for this image's file; never returns.
    [[noreturn]] void throwError(KVGraphicError code, const UnicodeString& arg = UnicodeString()) const;

protected:
    explicit KVGraphicImage(const char* mime);

    friend class KVGraphicLoader;
    // The picture conversion writes screen units into a source's parameter copy.
    friend class KVGraphicWinGDI;
    // The browser loaders complete a source's wanted size and name its copies by its extension.
    friend class ExternalLoaderRegistry;

    virtual void setInfo(KVGraphicCheckBuff& buffer, KVGraphicLoader* loader);
    virtual const char* getExt() const { return nullptr; }

    void setMimeType(const char* mime);
    void setFileInfo(KVGraphicFileInfo* info) { fileInfo.reset(info); }
    KVGraphicFileInfo* getFileInfo() const { return fileInfo.get(); }
    void setParam(const KVOParameters* from) { params = std::make_unique<KVOParameters>(from); }

    // Base64 text of the whole stream with its length, media type and, for page > 0, "page=N".
    static UnicodeString fileToString(std::istream& stream, const UnicodeString& mime, int page);

    KvoCommon::KVPtr<KVGraphicFileInfo> fileInfo;
    UnicodeString mimeType;
    std::unique_ptr<KVOParameters> params;
    KVError error;
    KvoCommon::KVValue renderObjects;
};

}  // namespace KvoGraphic
