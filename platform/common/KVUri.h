#pragma once
#include <functional>
#include <istream>
#include <unicode/unistr.h>

#include "common/KvoExport.h"

namespace KvoCommon {

using icu::UnicodeString;

class KVUri;

// The host's resolver: a new stream for a URI (the caller deletes it) and, when it knows one,
// the media type; null when it cannot give the data.
using KVUriResolver = std::function<std::istream*(const KVUri& uri, UnicodeString& mediaType)>;

// A reference to data. With text kind 3 the text is a file path (absolute or relative), a file:
// URI, a data: URI or a URI of any other scheme, which only the host's resolver can open.
// The fragment is everything from the first "#".
class KVO_EXPORT KVUri {
public:
    static constexpr int TEXT_KIND = 3;

    KVUri() = default;
    explicit KVUri(const UnicodeString& text, int kind = TEXT_KIND);
    // `text` resolved against `base`: a text with a scheme or an absolute path stands alone; a
    // fragment alone replaces the base's fragment; any other text follows the base's directory.
    KVUri(const KVUri& base, const UnicodeString& text, int kind = TEXT_KIND);

    const UnicodeString& toString() const { return text_; }
    bool isEmpty() const { return text_.isEmpty(); }

    // A file path or a file: URI of this host.
    bool isFile() const;
    // A local file that exists as a regular file (the fragment not counted).
    bool isFileExists() const;
    // A URI with a scheme, or an absolute path.
    bool isAbsolute() const;
    bool isData() const;

    // The file path (file: URIs decoded) with the fragment kept, so that pages of one file are
    // distinct names; for any other URI its text. A file: URI whose decoded path holds a "#" keeps
    // its text, which reads back as the same file.
    UnicodeString getLocalPath() const;
    // The file system path of a local file (a file: URI decoded), without the fragment; empty for
    // any other URI.
    UnicodeString getFilePath() const;
    // Takes the fragment off and returns it with its "#"; empty when there is none.
    UnicodeString removeFragment();
    // The text up to and including the last "/" before fragment and query; empty for a data URI
    // or a name without a directory.
    UnicodeString getBaseString() const;
    // Replaces the extension of the last path segment ("." added when `extension` lacks it).
    void setExtension(const UnicodeString& extension);

    // A new stream of the data (the caller deletes it), or null with a reason in `message`.
    // Local files and data URIs are opened here, any other URI through the resolver; the media
    // type is that of a data URI or the one the resolver reports.
    std::istream* getStream(UnicodeString* mediaType = nullptr, UnicodeString* message = nullptr) const;
    // What the host's resolver gives for this URI (any scheme), or null.
    std::istream* getStreamFromResolver() const;

    // Installs the host's resolver (an empty one removes it); returns the one it replaces.
    static KVUriResolver setResolver(KVUriResolver resolver);
    // True when the next two bytes are the gzip signature 1F 8B; the position is kept.
    static bool isGzip(std::istream& stream);
    // A new stream over all of `source` (borrowed; the caller deletes the result): gunzipped when
    // the data is gzip, else the bytes as they are.
    static std::istream* getGzipStream(std::istream& source);

private:
    int32_t schemeLength() const;
    bool hasScheme(const char16_t* scheme) const;
    int32_t fragmentStart() const;
    // The file path without fragment, for a local file.
    UnicodeString filePath() const;

    UnicodeString text_;
};

}  // namespace KvoCommon
