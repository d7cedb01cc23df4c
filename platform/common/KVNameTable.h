#pragma once
#include <cstdint>
#include <string>
#include <unicode/unistr.h>

#include "common/KVName.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// The process-wide table of shared names. The fixed numbers of KVSharedName stand for their
// texts; any other text is interned on first use with a new number above the fixed ones.
// Safe to use from several threads.
class KVO_EXPORT KVNameTable {
public:
    // Namespace URIs, in the table from the start (numbers from FIRST_INTERNED on).
    static constexpr const char16_t* SVG_NAMESPACE = u"http://www.w3.org/2000/svg";
    static constexpr const char16_t* MATHML_NAMESPACE = u"http://www.w3.org/1998/Math/MathML";
    static constexpr const char16_t* VEXUM_NAMESPACE = u"urn:kvographic:vexum";

    // The first number given to a text interned at run time.
    static constexpr int32_t FIRST_INTERNED = 2048;

    // The name of a text, interning it when it is new. The empty text is name 0.
    static KVName getSharedNameEnum(const UnicodeString& text);
    // The name of a text when it is already interned, else the empty name.
    static KVName findSharedName(const UnicodeString& text);
    // The name of a text when it is already interned (the empty text is name 0), else
    // KV_NAME_UNSHARED: untrusted texts are compared with shared names without growing the table.
    static KVName lookupSharedName(const UnicodeString& text);
    // The text of a number; empty for a number that stands for no text.
    static UnicodeString getSharedNameString(int32_t number);
    static UnicodeString getSharedNameString(const KVName& name) { return getSharedNameString(name.getEnum()); }
    // The text of a number in UTF-8, kept by the table for as long as the process runs (texts are
    // never removed or changed); empty for a number that stands for no text.
    static const std::string& getSharedNameUtf8(int32_t number);
};

}  // namespace KvoCommon
