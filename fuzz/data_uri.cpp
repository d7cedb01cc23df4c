// Feeds arbitrary text to the data-URI reader and the base64 decoder. Contract: a data URI gives
// an offset inside the text and a short form of bounded length, and decoding writes at most
// three bytes per four characters; the encoder's output reads back to the same bytes; nothing
// crashes.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "common/KVDataUri.h"
#include "common/KVUri.h"
#include "common/KVUtil.h"
#include "fuzz/FuzzContract.h"

using namespace KvoCommon;
using kvofuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const UnicodeString text = UnicodeString::fromUTF8(bytes);

    KVDataUri uri{KVUri(text)};
    if (uri.init()) {
        require(uri.getDataOffset() > 0 && uri.getDataOffset() <= text.length());
        std::ostringstream decoded;
        uri.decode(decoded);
        std::unique_ptr<std::istream> stream(KVUri(text).getStream());
        // Messages name it by its media type and length, never by its whole text.
        require(KVDataUri::shortForm(text).length() <= uri.getMediaType().length() + 40);
    } else {
        require(uri.getDataOffset() == -1);
    }

    std::ostringstream out;
    KVUtil::decodeBase64(text, out);
    require(out.str().size() <= static_cast<size_t>(text.length()) / 4 * 3 + 2);

    std::istringstream in(bytes);
    const UnicodeString encoded = KVUtil::encodeBase64(in, -1, UnicodeString(u"application/octet-stream"), UnicodeString());
    KVDataUri back{KVUri(encoded)};
    require(back.init() && back.isBase64());
    std::ostringstream again;
    require(back.decode(again) && again.str() == bytes);
    return 0;
}
