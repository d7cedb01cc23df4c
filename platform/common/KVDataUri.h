#pragma once
#include <cstdint>
#include <ostream>
#include <unicode/unistr.h>

#include "common/KVUri.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// The parts of a data URI "data:[media type][;name=value...][;base64],data". The parameter
// "page" gives the page number.
class KVO_EXPORT KVDataUri {
public:
    explicit KVDataUri(const KVUri& uri) : text_(uri.toString()) {}

    // Splits the text; false (and a data offset of -1) when it is no data URI.
    bool init();

    // Where the encoded data starts in the text, or -1.
    int32_t getDataOffset() const { return dataOffset_; }
    const UnicodeString& getMediaType() const { return mediaType_; }
    int32_t getPage() const { return page_; }
    bool isBase64() const { return base64_; }

    // Writes the decoded data (base64, or percent-encoded bytes); false on bad encoding.
    bool decode(std::ostream& out) const;

    // How messages name a text: a data URI by its media type and length ("data:image/png, 1234
    // characters"), any other text as it is.
    static UnicodeString shortForm(const UnicodeString& text);

private:
    UnicodeString text_;
    int32_t dataOffset_ = -1;
    UnicodeString mediaType_;
    int32_t page_ = 0;
    bool base64_ = false;
};

}  // namespace KvoCommon
