/*
 * Gives access to the bytes of one picture. The requested name is opened as a stream on first use
 * and the same stream is rewound for later calls, unless a caller supplies a stream or a temporary
 * file instead. The stream pointer, the ownership flag and the holder reference belong together:
 * the flag decides whether the stream is deleted here. Errors raised here carry the requested
 * name.
 */
#include "KvoGraphic/KVGraphicFileInfo.h"

#include <cerrno>
#include <cstring>
#include <array>
#include <memory>
#include <unistd.h>

#include "KvoGraphic/KVGraphicLimits.h"
#include "KvoGraphic/StreamState.h"
#include "common/KVIFileStream.h"
#include "common/KVMemStream.h"
#include "common/KVTempFile.h"

namespace KvoGraphic {

using KvoCommon::KVUri;

namespace {

constexpr size_t kTempCopyPiece = 64 * 1024;  // bytes copied into a temporary file at a time

}  // namespace

KVGraphicFileInfo::KVGraphicFileInfo(const UnicodeString& name) { setOrgFileName(KVCStr(name)); }

// The stream goes first, as it may be reading the temporary file. KVTempFile's remover is called
// directly because this class's own removeTempFile throws, which would end the program in a
// destructor.
KVGraphicFileInfo::~KVGraphicFileInfo() {
    deleteOwnedStream();
    if (!tempFileName_.isEmpty())
        KvoCommon::KVTempFile::removeTempFile(tempFileName_);
}

void KVGraphicFileInfo::setOrgFileName(const KVCStr& name) {
    orgFileName_ = name;
    fileName_ = KVUri(name, KVUri::TEXT_KIND);
    fragment_ = KVCStr(fileName_.removeFragment());
}

std::istream* KVGraphicFileInfo::getLocalStream() {
    if (localStream_) {
        rewindStream(*localStream_);
        return localStream_;
    }
    KVUri uri(orgFileName_, KVUri::TEXT_KIND);
    uri.removeFragment();
    std::unique_ptr<std::istream> stream(uri.getStream());
    if (stream && !uri.isFile())
        stream = std::make_unique<KvoCommon::KVMemStream>(stream.release(), kMemStreamBlockSize, true);
    localStream_ = stream.release();
    // Set even when nothing was opened: deleting null does no harm, and the next call tries to
    // open the source again.
    ownsStream_ = true;
    return localStream_;
}

void KVGraphicFileInfo::setLocalStream(std::istream* s, bool take) {
    deleteOwnedStream();
    // False only for a stream that is borrowed; a null stream counts as owned whatever `take`
    // says.
    ownsStream_ = !(s && !take);
    localStream_ = s;
}

void KVGraphicFileInfo::setSharedStream(std::istream* s, KvoCommon::KVRCObject* holder) {
    // Must run before the holder is stored, because it clears streamHolder_ along with the old
    // stream.
    setLocalStream(s, false);
    streamHolder_.reset(holder);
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
    streamHolder_.reset();
}

bool KVGraphicFileInfo::removeTempFile(const KVCStr& name) const {
    if (!KvoCommon::KVTempFile::removeTempFile(name)) {
        // Copied at once, since building the strings below may change errno.
        const int reason = errno;
        throwGraphicError(KVERR_TEMPFILE_REMOVE,
                          name + UNICODE_STRING_SIMPLE("\n") + UnicodeString(std::strerror(reason), -1, US_INV));
    }
    return true;
}

KVCStr KVGraphicFileInfo::getTempFile(const UnicodeString& dir, const UnicodeString& prefix, const char* ext) {
    if (!tempFileName_.isEmpty())
        return tempFileName_;
    std::istream* data = getLocalStream();
    int fd = -1;
    const KVCStr name(KvoCommon::KVTempFile::createTempFile(dir, prefix, ext, fd));
    if (name.isEmpty())
        return KVCStr();
    // Written through the descriptor of the file just made: the name is never opened again, so
    // nothing put in its place meanwhile is followed.
    bool written = true;
    std::array<char, kTempCopyPiece> piece;
    // Each pass copies one piece; the copy ends at the end of the data or at a failed write.
    while (data && written) {
        data->read(piece.data(), piece.size());
        // The last piece is usually short, so the count decides what is written: 150 KiB arrive as
        // 65536, 65536 and 22528 bytes, then 0 ends the loop.
        const std::streamsize count = data->gcount();
        if (count <= 0)
            break;
        written = KvoCommon::KVTempFile::writeAll(fd, piece.data(), static_cast<size_t>(count));
    }
    // close stands first so that the descriptor is released even after a failed write; its own
    // failure also discards the copy.
    written = ::close(fd) == 0 && written;
    if (!written) {
        KvoCommon::KVTempFile::removeTempFile(name);
        return KVCStr();
    }
    tempFileName_ = name;
    return tempFileName_;
}

void KVGraphicFileInfo::setTempFile(const UnicodeString& name) {
    if (name.isEmpty())
        return;
    deleteOwnedStream();
    // A failure throws here, before the new name is taken over, and leaves the old name in place
    // with no stream held.
    if (!tempFileName_.isEmpty())
        removeTempFile(tempFileName_);
    tempFileName_ = KVCStr(name);
    localStream_ = new KvoCommon::KVIFileStream(tempFileName_);
    ownsStream_ = true;
}

void KVGraphicFileInfo::releaseTempFile() {
    if (!tempFileName_.isEmpty()) {
        // The name is cleared only once the removal has succeeded, so after a throw the destructor
        // still tries again.
        removeTempFile(tempFileName_);
        tempFileName_ = KVCStr();
    }
    releaseLocalStream();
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
