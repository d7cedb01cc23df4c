#include "common/KVXmlUtil.h"

#include "common/KVCommonErrors.h"
#include "common/KVError.h"

namespace KvoCommon {

KVPtr<KVXmlParser> KVXmlUtil::createXmlParser(std::istream* stream, const UnicodeString& baseUri,
                                              const UnicodeString& encoding) {
    if (!stream)
        throw KVError(KV_ERROR_XML_NO_ROOT, UnicodeString(u"No XML data"));
    return KVPtr<KVXmlParser>(new KVXmlParser(*stream, baseUri, encoding));
}

KVPtr<KVXmlParser> KVXmlUtil::getRootParser(std::istream* stream, const UnicodeString& baseUri,
                                            const UnicodeString& encoding) {
    KVPtr<KVXmlParser> parser = createXmlParser(stream, baseUri, encoding);
    parser->setOption(KVXmlParser::OPTION_ROOT_ONLY, 1);
    // Each step moves on; the document's end stops the search.
    for (int step = parser->step(); step != KVXmlParser::STEP_START_ELEMENT; step = parser->step()) {
        if (step == KVXmlParser::STEP_END)
            throw KVError(KV_ERROR_XML_NO_ROOT, UnicodeString(u"The XML document has no root element"));
    }
    return parser;
}

KVName KVXmlUtil::getRootName(KVName& localName, std::istream* stream, const UnicodeString& baseUri,
                              const UnicodeString& encoding) {
    const KVPtr<KVXmlParser> parser = getRootParser(stream, baseUri, encoding);
    localName = parser->getLocalName();
    return parser->getNamespace();
}

bool KVXmlUtil::findRootName(KVName& ns, KVName& localName, std::istream* stream) {
    if (!stream)
        return false;
    // Data that cannot begin a document, and no data, hold no root element: answered from the
    // first byte without starting a parser, as most data under a format test is no XML.
    stream->clear(stream->rdstate() & std::ios_base::badbit);
    const std::istream::int_type first = stream->peek();
    if (first == std::istream::traits_type::eof() ||
        !KVXmlParser::mayBeginDocument(static_cast<unsigned char>(std::istream::traits_type::to_char_type(first))))
        return false;
    const KVPtr<KVXmlParser> parser = createXmlParser(stream, UnicodeString(), UnicodeString());
    parser->setOption(KVXmlParser::OPTION_ROOT_ONLY, 1);
    // Each step moves on; the document's end or its damage stops the search.
    for (int step = parser->tryStep(); step != KVXmlParser::STEP_START_ELEMENT; step = parser->tryStep()) {
        if (step == KVXmlParser::STEP_END || step == KVXmlParser::STEP_ERROR)
            return false;
    }
    ns = parser->getNamespace();
    localName = parser->getLocalName();
    return true;
}

}  // namespace KvoCommon
