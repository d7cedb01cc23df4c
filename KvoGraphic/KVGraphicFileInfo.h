#pragma once
#include <istream>
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicError.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVCStr.h"
#include "common/KVError.h"
#include "common/KVPtr.h"
#include "common/KVRCObject.h"
#include "common/KVUri.h"
#include "common/KvoExport.h"

namespace KvoGraphic {

using KvoCommon::KVCStr;
using icu::UnicodeString;

// Where one picture's data comes from: the name as requested, its URI without fragment, the
// fragment, the base URI, the stream that delivers the bytes (owned or borrowed) and a temporary
// copy of the data. Shared by the image, the load that made it and the check buffer. It also
// builds the library's errors, which name the file concerned.
class KVO_EXPORT KVGraphicFileInfo : public KvoCommon::KVRCObject {
    KVO_TYPE_IDENTITY(KVGraphicFileInfo, KvoCommon::KVRCObject, TypeIds::KVGraphicFileInfo)

public:
    KVGraphicFileInfo() = default;
    explicit KVGraphicFileInfo(const UnicodeString& name);
    ~KVGraphicFileInfo() override;
    KVGraphicFileInfo(const KVGraphicFileInfo&) = delete;
    KVGraphicFileInfo& operator=(const KVGraphicFileInfo&) = delete;

    // Stores the name, its URI without fragment and the fragment taken off it.
    void setOrgFileName(const KVCStr& name);
    const KVCStr& getOrgFileName() const { return orgFileName_; }
    const KvoCommon::KVUri& getFileName() const { return fileName_; }
    const KVCStr& getFragment() const { return fragment_; }
    void setFragment(const UnicodeString& fragment) { fragment_ = KVCStr(fragment); }
    const KVCStr& getBaseUri() const { return baseUri_; }
    void setBaseUri(const UnicodeString& base) { baseUri_ = KVCStr(base); }

    // The data stream at offset 0, opened from the requested name on first use; null when the
    // source gives none.
    std::istream* getLocalStream();
    // The stream held now, without opening or rewinding one.
    std::istream* heldStream() const { return localStream_; }
    // Replaces the stream; `take` false with a stream borrows it (never deleted here).
    void setLocalStream(std::istream* s, bool take);
    // Borrows a stream that `holder` owns, keeping a reference to the holder so that the stream
    // lives as long as this file info uses it (the loader's caches may drop their own).
    void setSharedStream(std::istream* s, KvoCommon::KVRCObject* holder);
    // Drops an owned stream that can be opened again from the requested name.
    void releaseLocalStream();

    // Name of a temporary copy of the data in `dir` (empty: the system's), made on first use;
    // empty when the file cannot be made.
    KVCStr getTempFile(const UnicodeString& dir, const UnicodeString& prefix, const char* ext);
    const KVCStr& getTempFileName() const { return tempFileName_; }
    // Adopts an existing temporary file as the data (and removes a previous one).
    void setTempFile(const UnicodeString& name);
    // Removes the temporary copy (0x4801 when that fails) and releases the stream.
    void releaseTempFile();
    // Removes a temporary file; throws 0x4801 with the system's reason when it cannot.
    bool removeTempFile(const KVCStr& name) const;

    // The error `code` with its table text, the argument and this file's name.
    KvoCommon::KVError& makeGraphicError(KvoCommon::KVError& out, KVGraphicError code,
                                         const UnicodeString& arg = UnicodeString()) const;
    [[noreturn]] void throwGraphicError(KVGraphicError code, const UnicodeString& arg = UnicodeString()) const;

private:
    void deleteOwnedStream();

    KVCStr orgFileName_;
    KvoCommon::KVUri fileName_;
    KVCStr fragment_;
    KVCStr baseUri_;
    std::istream* localStream_ = nullptr;
    KvoCommon::KVPtr<KvoCommon::KVRCObject> streamHolder_;
    KVCStr tempFileName_;
    bool ownsStream_ = false;
};

}  // namespace KvoGraphic
