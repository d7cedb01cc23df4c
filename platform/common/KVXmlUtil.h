#pragma once
#include <istream>
#include <unicode/unistr.h>

#include "common/KVName.h"
#include "common/KVPtr.h"
#include "common/KVXmlParser.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// Entry points for reading XML from a stream; a null stream raises KV_ERROR_XML_NO_ROOT.
class KVO_EXPORT KVXmlUtil {
public:
    // A new parser at the start of the document.
    static KVPtr<KVXmlParser> createXmlParser(std::istream* stream, const UnicodeString& baseUri,
                                              const UnicodeString& encoding);
    // A parser standing on the root element's start tag, having read no further; it reads no
    // further either (a later step raises KV_ERROR_XML_PARSE). A document without a root element
    // raises KV_ERROR_XML_NO_ROOT.
    static KVPtr<KVXmlParser> getRootParser(std::istream* stream, const UnicodeString& baseUri,
                                            const UnicodeString& encoding);
    // The root element's namespace; its local name goes to `localName`.
    static KVName getRootName(KVName& localName, std::istream* stream, const UnicodeString& baseUri,
                              const UnicodeString& encoding);
    // The root element's namespace and local name as getRootName reads them, without raising for
    // data that holds none: false for no stream, no root element, or damage before it. Format
    // tests, which mostly see data that is no XML, use it.
    static bool findRootName(KVName& ns, KVName& localName, std::istream* stream);
};

}  // namespace KvoCommon
