/*
 * Splits a data URI into its header fields and the position of its data, then decodes that data on
 * request. init() must succeed before decode(), which otherwise returns false and writes nothing.
 */
#include "common/KVDataUri.h"

#include <unicode/uchar.h>

#include "common/KVUtil.h"
#include "common/KVValue.h"

namespace KvoCommon {

bool KVDataUri::init() {
    // Everything is reset first, so a failed or repeated call leaves no fields from an earlier
    // one.
    dataOffset_ = -1;
    mediaType_.remove();
    page_ = 0;
    base64_ = false;
    const int32_t comma = text_.indexOf(u',');
    if (comma < 0 || text_.caseCompare(0, 5, UnicodeString(u"data:"), U_FOLD_CASE_DEFAULT) != 0)
        return false;
    // Parts of the header between "data:" and the comma, separated by ";".
    for (int32_t pos = 5, part = 0; pos <= comma; ++part) {
        int32_t end = text_.indexOf(u';', pos);
        // A semicolon after the comma belongs to the data. For "data:image/png;page=2;base64,AAAA"
        // the parts end at 14, 21 and 28, and the data starts at 29.
        if (end < 0 || end > comma)
            end = comma;
        UnicodeString item(text_, pos, end - pos);
        item.trim();
        const int32_t eq = item.indexOf(u'=');
        // Only the first part can be the media type, so "data:base64,x" has media type "base64"
        // and is not read as base64.
        if (part == 0 && eq < 0) {
            mediaType_ = item;
        } else if (eq < 0 && item.caseCompare(UnicodeString(u"base64"), U_FOLD_CASE_DEFAULT) == 0) {
            base64_ = true;
        } else if (eq > 0 && UnicodeString(item, 0, eq).trim() == UnicodeString(u"page")) {
            page_ = KVValue::parse(UnicodeString(item, eq + 1)).getIntegerValue();
        }
        pos = end + 1;
    }
    dataOffset_ = comma + 1;
    return true;
}

bool KVDataUri::decode(std::ostream& out) const {
    if (dataOffset_ < 0)
        return false;
    // A fragment after "#" is not part of the data.
    int32_t end = text_.indexOf(u'#', dataOffset_);
    if (end < 0)
        end = text_.length();
    // Read in place: the data part of a large URI is not copied.
    const UnicodeString data(false, text_.getBuffer() + dataOffset_, end - dataOffset_);
    if (base64_)
        return KVUtil::decodeBase64(data, out);
    std::string bytes;
    const bool ok = KVUtil::decodePercent(data, bytes);
    // The bytes are written even when decoding reported an error, so a false result does not mean
    // that the stream is untouched.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return ok && out.good();
}

UnicodeString KVDataUri::shortForm(const UnicodeString& text) {
    KVDataUri uri{KVUri(text)};
    if (!uri.init())
        return text;
    // The length counts UTF-16 units of the whole text, header included:
    // "data:image/png;base64,AAAA" gives 26.
    return UnicodeString(u"data:") + uri.getMediaType() + u", " + KVUtil::toString(text.length()) + u" characters";
}

}  // namespace KvoCommon
