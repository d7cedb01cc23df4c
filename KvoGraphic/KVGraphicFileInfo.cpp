#include "KvoGraphic/KVGraphicFileInfo.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/StreamState.h"

namespace KvoGraphic {

KVGraphicFileInfo::KVGraphicFileInfo(const UnicodeString& name) { setOrgFileName(KVCStr(name)); }

KVGraphicFileInfo::~KVGraphicFileInfo() { deleteOwnedStream(); }

void KVGraphicFileInfo::setOrgFileName(const KVCStr& name) {
    orgFileName_ = name;
}

std::istream* KVGraphicFileInfo::getLocalStream() {
    if (localStream_) {
        rewindStream(*localStream_);
        return localStream_;
    }
    return nullptr;
}

void KVGraphicFileInfo::setLocalStream(std::istream* s, bool take) {
    deleteOwnedStream();
    ownsStream_ = !(s && !take);
    localStream_ = s;
}

void KVGraphicFileInfo::releaseLocalStream() {
    if (ownsStream_ && !orgFileName_.isEmpty()) {
        delete localStream_;
        localStream_ = nullptr;
    }
}

void KVGraphicFileInfo::deleteOwnedStream() {
    if (ownsStream_)
        delete localStream_;
    localStream_ = nullptr;
}

KvoCommon::KVError& KVGraphicFileInfo::makeGraphicError(KvoCommon::KVError& out, KVGraphicError code,
                                                        const UnicodeString& arg) const {
    out = KvoCommon::KVError(code, graphicErrorMessage(code, arg, orgFileName_));
    return out;
}

void KVGraphicFileInfo::throwGraphicError(KVGraphicError code, const UnicodeString& arg) const {
    KvoCommon::KVError e;
    throw makeGraphicError(e, code, arg);
}

}  // namespace KvoGraphic
