/*
 * Sorts a reference by its text into data URI, local file or other URI, and opens it accordingly.
 * schemeLength() and fragmentStart() find the boundaries at which the other methods cut; nothing
 * parsed is stored, so they scan text_ again on each call and stay right after it changes.
 * getStream() picks the data URI decoder, a file stream or the resolver. The resolver is shared by
 * the whole process and is read and replaced under one mutex.
 */
#include "common/KVUri.h"

#include <mutex>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <unicode/uchar.h>

#include "common/KVDataUri.h"
#include "common/KVFilePath.h"
#include "common/KVGzipStream.h"
#include "common/KVIFileStream.h"
#include "common/KVMemStream.h"
#include "common/KVUtil.h"

namespace KvoCommon {

namespace {

// A function-local static is built on first use, so the lock is ready even for a call made during
// static initialisation elsewhere.
std::mutex& resolverLock() {
    static std::mutex lock;
    return lock;
}

KVUriResolver& installedResolver() {
    static KVUriResolver resolver;
    return resolver;
}

// Returns a copy, so the resolver runs after the lock is released and may itself open URIs or call
// setResolver() without deadlock.
KVUriResolver currentResolver() {
    std::lock_guard guard(resolverLock());
    return installedResolver();
}

bool isSchemeChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'-' || c == u'.';
}

// A stream that reads another one's buffer, for a caller that deletes what it gets.
class BorrowedStream : public std::istream {
public:
    // Only the buffer is shared: the source must outlive this stream, and reading here moves the
    // source's position too.
    explicit BorrowedStream(std::istream& source) : std::istream(source.rdbuf()) {}
};

}  // namespace

KVUri::KVUri(const UnicodeString& text, int) : text_(text) {}

KVUri::KVUri(const KVUri& base, const UnicodeString& text, int) {
    const KVUri reference(text);
    // With the base "/a/b.x#p", the text "#q" gives "/a/b.x#q" and "c.x" gives "/a/c.x". The parts
    // are only joined: a "../" in the text stays in the result.
    if (base.isEmpty() || reference.schemeLength() > 0 || text.startsWith(u"/")) {
        text_ = text;
    } else if (text.startsWith(u"#")) {
        text_ = UnicodeString(base.text_, 0, base.fragmentStart()) + text;
    } else {
        text_ = base.getBaseString() + text;
    }
}

int32_t KVUri::schemeLength() const {
    // A scheme is a letter and letters, digits, "+", "-" or "." before ":"; one letter would be a
    // drive, so at least two characters.
    if (text_.isEmpty() || !u_isalpha(text_[0]) || text_[0] > 0x7F)
        return 0;
    int32_t i = 1;
    while (i < text_.length() && isSchemeChar(text_[i]))
        ++i;
    return i >= 2 && i < text_.length() && text_[i] == u':' ? i : 0;
}

bool KVUri::hasScheme(const char16_t* scheme) const {
    const int32_t length = schemeLength();
    const UnicodeString wanted(scheme);
    // Comparing lengths first keeps a longer scheme with the same beginning from matching; case is
    // ignored, so "DATA:" counts as "data:".
    return length == wanted.length() && text_.caseCompare(0, length, wanted, U_FOLD_CASE_DEFAULT) == 0;
}

int32_t KVUri::fragmentStart() const {
    const int32_t hash = text_.indexOf(u'#');
    return hash < 0 ? text_.length() : hash;
}

bool KVUri::isData() const { return hasScheme(u"data"); }

bool KVUri::isFile() const {
    if (text_.isEmpty())
        return false;
    if (schemeLength() == 0)
        return true;
    if (!hasScheme(u"file"))
        return false;
    // file:/path, file:///path and file://localhost/path name this host.
    const UnicodeString rest(text_, 5);
    return !rest.startsWith(u"//") || rest.startsWith(u"///") || rest.startsWith(u"//localhost/");
}

UnicodeString KVUri::filePath() const {
    // The fragment is cut before decoding, so an escaped "%23" becomes a "#" in the file name and
    // is not taken for a fragment.
    const UnicodeString withoutFragment(text_, 0, fragmentStart());
    if (schemeLength() == 0)
        return withoutFragment;
    UnicodeString path(withoutFragment, 5);
    if (path.startsWith(u"//localhost/"))
        path.remove(0, 11);
    else if (path.startsWith(u"//"))
        path.remove(0, 2);
    std::string bytes;
    // A path with a malformed escape is used as written.
    return KVUtil::decodePercent(path, bytes) ? UnicodeString::fromUTF8(bytes) : path;
}

bool KVUri::isFileExists() const {
    struct stat info {};
    return isFile() && ::stat(toFileSystemPath(filePath()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool KVUri::isAbsolute() const { return schemeLength() > 0 || text_.startsWith(u"/"); }

UnicodeString KVUri::getLocalPath() const {
    if (!isFile())
        return text_;
    const UnicodeString path = filePath();
    // A decoded "#" would read back as the start of a fragment: such a path keeps its URI form.
    if (path.indexOf(u'#') >= 0)
        return text_;
    return path + UnicodeString(text_, fragmentStart());
}

UnicodeString KVUri::getFilePath() const { return isFile() ? filePath() : UnicodeString(); }

UnicodeString KVUri::removeFragment() {
    const int32_t start = fragmentStart();
    UnicodeString fragment(text_, start);
    text_.truncate(start);
    return fragment;
}

UnicodeString KVUri::getBaseString() const {
    if (isData())
        return UnicodeString();
    int32_t end = fragmentStart();
    if (const int32_t query = text_.indexOf(u'?'); query >= 0 && query < end && !isFile())
        end = query;
    const int32_t slash = text_.lastIndexOf(u'/', 0, end);
    return slash < 0 ? UnicodeString() : UnicodeString(text_, 0, slash + 1);
}

void KVUri::setExtension(const UnicodeString& extension) {
    const int32_t end = fragmentStart();
    const UnicodeString fragment(text_, end);
    UnicodeString path(text_, 0, end);
    const int32_t dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a directory: "/a.b/c" with the extension "x" becomes
    // "/a.b/c.x".
    if (dot > path.lastIndexOf(u'/'))
        path.truncate(dot);
    if (!extension.startsWith(u"."))
        path += u'.';
    text_ = path + extension + fragment;
}

std::istream* KVUri::getStream(UnicodeString* mediaType, UnicodeString* message) const {
    UnicodeString type;
    UnicodeString reason;
    std::istream* stream = nullptr;
    if (isData()) {
        KVDataUri data(*this);
        auto memory = std::make_unique<KVMemStream>();
        if (data.init() && data.decode(*memory)) {
            // The decoded bytes were written to the stream that is handed out, so reading is set
            // back to the first one.
            memory->seekg(0);
            type = data.getMediaType();
            stream = memory.release();
        } else {
            reason = u"Malformed data URI";
        }
    } else if (isFile()) {
        auto file = std::make_unique<KVIFileStream>(filePath());
        if (*file)
            stream = file.release();
        else
            reason = UnicodeString(u"Cannot open file: ") + filePath();
    } else if (KVUriResolver resolver = currentResolver()) {
        stream = resolver(*this, type);
        if (!stream)
            reason = UnicodeString(u"No data for URI: ") + text_;
    } else {
        reason = UnicodeString(u"No resolver for URI: ") + text_;
    }
    // Both outputs are assigned on success and failure alike, so no text from an earlier call
    // stays in them.
    if (mediaType)
        *mediaType = type;
    if (message)
        *message = reason;
    return stream;
}

// Asks the resolver even for local files and data URIs, which getStream() opens without it.
std::istream* KVUri::getStreamFromResolver() const {
    KVUriResolver resolver = currentResolver();
    if (!resolver || text_.isEmpty())
        return nullptr;
    UnicodeString ignored;
    return resolver(*this, ignored);
}

KVUriResolver KVUri::setResolver(KVUriResolver resolver) {
    std::lock_guard guard(resolverLock());
    return std::exchange(installedResolver(), std::move(resolver));
}

bool KVUri::isGzip(std::istream& stream) {
    const std::streampos position = stream.tellg();
    char signature[2] = {};
    stream.read(signature, 2);
    const bool gzip = stream.gcount() == 2 && static_cast<unsigned char>(signature[0]) == 0x1F &&
                      static_cast<unsigned char>(signature[1]) == 0x8B;
    // A stream shorter than two bytes is now in the failed state, in which seekg() would not move
    // it.
    stream.clear();
    stream.seekg(position);
    return gzip;
}

std::istream* KVUri::getGzipStream(std::istream& source) {
    source.clear();
    source.seekg(0);
    // The test puts the position back, so whichever stream is built finds the source at its first
    // byte.
    if (isGzip(source))
        return new KVGzipStream(source);
    return new BorrowedStream(source);
}

}  // namespace KvoCommon
