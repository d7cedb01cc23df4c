#pragma once
#include <istream>
#include <memory>
#include <string_view>
#include <unicode/unistr.h>

#include "common/KVName.h"
#include "common/KVRCObject.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A pull parser over a stream (borrowed: it must outlive the parser). It never loads a DTD or an
// external entity, never touches the network and does not expand entity references in content.
// It reads the stream in small pieces, as far as the steps need. Damage raises KVError
// KV_ERROR_XML_PARSE with the parser's reason and line, at the step that reaches it: everything
// before the damage is stepped over first.
class KVO_EXPORT KVXmlParser : public KVRCObject {
    KVO_TYPE_IDENTITY(KVXmlParser, KVRCObject, 0x5B1E7A03u)

public:
    // What step() met.
    // Comments, processing instructions, declarations and entity references are passed over.
    enum Step : int {
        STEP_ERROR = 0,          // from tryStep only: the damage that step raises
        STEP_END = 1,            // the end of the document; every later step answers the same
        STEP_START_ELEMENT = 2,  // an element's start tag (an empty element has no end step)
        STEP_END_ELEMENT = 3,
        STEP_TEXT = 4,           // character data, CDATA or white space
    };
    // Option 0: with the value 1, the next step reads the whole rest of the document, checking
    // that it is well formed, and answers STEP_END.
    static constexpr int OPTION_CHECK_ONLY = 0;
    // Option 1: the bytes of the stream the parser reads at most (0, the default: no limit). A
    // document that goes on beyond them raises KV_ERROR_XML_PARSE when the steps reach the limit.
    static constexpr int OPTION_READ_LIMIT = 1;
    // Option 2: with the value 1, the parser reads the document up to the end of the root
    // element's start tag and no further; a step after the root element raises KV_ERROR_XML_PARSE.
    static constexpr int OPTION_ROOT_ONLY = 2;

    KVXmlParser(std::istream& stream, const UnicodeString& baseUri, const UnicodeString& encoding);
    ~KVXmlParser() override;

    // Whether a document read without a given encoding can begin with this byte: markup or white
    // space in UTF-8, a byte-order mark, or the first byte of "<" in the UTF-16, UCS-4 and EBCDIC
    // forms the parser recognises. Data with any other first byte (a binary picture under a
    // format test) fails at the first step without starting the parser.
    static bool mayBeginDocument(unsigned char firstByte);

    void setOption(int option, int value);
    int step();
    // step without raising: STEP_ERROR where step raises the damage (which stays, as for step).
    int tryStep();

    // The current element's local name and namespace: the shared names of texts that are shared
    // names already; any other text, which comes from the document, is not interned and gives a
    // name that equals no shared name (KV_NAME_UNSHARED).
    KVName getLocalName() const;
    KVName getNamespace() const;
    // The current element's attribute of that local name in that namespace (the empty name: in
    // no namespace); empty when it has none.
    UnicodeString getAttributeValue(const KVName& namespaceName, const KVName& localName) const;
    // The same attribute's value in UTF-8, valid until the next step, with the names given by their
    // UTF-8 texts (the empty text: no namespace).
    std::string_view getAttributeUtf8(std::string_view namespaceText, std::string_view localText) const;
    // The current text.
    UnicodeString getText() const;
    // The current node's depth (the root element is 0).
    int getDepth() const;

private:
    struct Events;
    std::unique_ptr<Events> events_;
    bool checkOnly_ = false;
};

}  // namespace KvoCommon
