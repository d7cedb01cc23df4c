#pragma once
#include <istream>
#include <unicode/unistr.h>

#include "KvoGraphic/KVGraphicError.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVCStr.h"
#include "common/KVError.h"
#include "common/KVRCObject.h"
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

    void setOrgFileName(const KVCStr& name);
    const KVCStr& getOrgFileName() const { return orgFileName_; }
    const KVCStr& getFragment() const { return fragment_; }
    void setFragment(const UnicodeString& fragment) { fragment_ = KVCStr(fragment); }
    const KVCStr& getBaseUri() const { return baseUri_; }
    void setBaseUri(const UnicodeString& base) { baseUri_ = KVCStr(base); }

    // The data stream at offset 0; null when there is none.
    std::istream* getLocalStream();
    // Replaces the stream; `take` false with a stream borrows it (never deleted here).
    void setLocalStream(std::istream* s, bool take);
    // Drops an owned stream that can be opened again from the requested name.
    void releaseLocalStream();

    // The error `code` with its table text, the argument and this file's name.
    KvoCommon::KVError& makeGraphicError(KvoCommon::KVError& out, KVGraphicError code,
                                         const UnicodeString& arg = UnicodeString()) const;
    [[noreturn]] void throwGraphicError(KVGraphicError code, const UnicodeString& arg = UnicodeString()) const;

private:
    void deleteOwnedStream();

    KVCStr orgFileName_;
    KVCStr fragment_;
    KVCStr baseUri_;
    std::istream* localStream_ = nullptr;
    bool ownsStream_ = false;
};

}  // namespace KvoGraphic
