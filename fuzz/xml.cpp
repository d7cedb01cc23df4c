// Feeds arbitrary bytes to the XML readers. Contract: reading the root and stepping through the
// whole document either succeed or raise KVError with a common-library XML code; the root probe
// finds a root exactly when reading the root succeeds; a root read by the parser itself (no
// encoding given) is the root that libxml2 reads (encoding UTF-8 given), for ASCII data without
// NUL bytes or an encoding declaration; steps end with STEP_END; depths never go below 0;
// nothing crashes.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/KVCommonErrors.h"
#include "common/KVError.h"
#include "common/KVNameTable.h"
#include "common/KVXmlUtil.h"
#include "fuzz/FuzzContract.h"

using namespace KvoCommon;
using kvofuzz::require;

namespace {

void requireXmlCode(const KVError& e) {
    require(e.getCode() == KV_ERROR_XML_PARSE || e.getCode() == KV_ERROR_XML_NO_ROOT);
}

// The root's names and its attributes of the names the fuzzer's seeds use, or the error code.
std::string rootAsRead(const std::string& bytes, const UnicodeString& encoding) {
    // The names are taken into the name table before the first read, so that both reads see the
    // same table: a root named "a" is numbered once "a" is in it.
    static const std::vector<KVName> attributes = [] {
        std::vector<KVName> names;
        for (const char16_t* attribute : {u"x", u"y", u"dx", u"dy", u"width", u"height", u"a"})
            names.push_back(KVNameTable::getSharedNameEnum(UnicodeString(attribute)));
        return names;
    }();
    std::istringstream in(bytes);
    try {
        const KVPtr<KVXmlParser> root = KVXmlUtil::getRootParser(&in, UnicodeString(), encoding);
        std::string read = std::to_string(root->getLocalName().getEnum()) + " " +
                           std::to_string(root->getNamespace().getEnum());
        for (const KVName& attribute : attributes) {
            std::string value;
            root->getAttributeValue(KVName(), attribute).toUTF8String(value);
            read += " " + value;
        }
        return read;
    } catch (const KVError& e) {
        requireXmlCode(e);
        return "error";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    KVName ns, local;
    std::istringstream probe(bytes);
    const bool found = KVXmlUtil::findRootName(ns, local, &probe);
    try {
        std::istringstream in(bytes);
        KVName rootLocal;
        const KVName rootNs = KVXmlUtil::getRootName(rootLocal, &in, UnicodeString(), UnicodeString());
        require(!rootLocal.isEmpty());
        require(found && rootNs == ns && rootLocal == local);  // the probe finds what the reader reads
    } catch (const KVError& e) {
        requireXmlCode(e);
        require(!found);
    }

    // libxml2 reads such data alike whether it is told the encoding or detects it.
    const bool asciiWithoutEncoding =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; }) &&
        bytes.find("encoding") == std::string::npos;
    if (asciiWithoutEncoding)
        require(rootAsRead(bytes, UnicodeString()) == rootAsRead(bytes, UNICODE_STRING_SIMPLE("UTF-8")));

    std::istringstream in(bytes);
    KVPtr<KVXmlParser> parser = KVXmlUtil::createXmlParser(&in, UnicodeString(), UnicodeString());
    try {
        // Each step takes an event of the input; the input holds fewer events than bytes + 2.
        size_t steps = 0;
        for (int step = parser->step(); step != KVXmlParser::STEP_END; step = parser->step()) {
            require(parser->getDepth() >= 0);
            require(++steps <= size + 2);
            if (step == KVXmlParser::STEP_START_ELEMENT)
                parser->getAttributeValue(KVName(), parser->getLocalName());
        }
        require(parser->step() == KVXmlParser::STEP_END);
    } catch (const KVError& e) {
        requireXmlCode(e);
    }
    return 0;
}
