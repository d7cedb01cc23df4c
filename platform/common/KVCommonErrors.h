#pragma once
#include <cstdint>

namespace KvoCommon {

// Codes of the KVErrors that the common library raises itself.
enum KVCommonError : uint16_t {
    KV_ERROR_XML_PARSE = 0x4A01,       // the data is not well-formed XML (or cannot be read)
    KV_ERROR_XML_NO_ROOT = 0x4A02,     // no stream, or a document without a root element
    KV_ERROR_XML_ENCODING = 0x4A03,    // an output encoding the writer does not offer
    KV_ERROR_XML_TREE = 0x4A04,        // a node appended where it cannot go
};

}  // namespace KvoCommon
