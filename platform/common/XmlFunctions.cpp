// The libxml2 functions of the XML parser, opened on first use: a program that parses no XML
// does not load libxml2 and what it brings.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include "common/KVLazyLibrary.h"

namespace {
// One handle serves the whole file: each function defined below looks up its symbol through it,
// and so does the free function. The lookup of xmlFree gives the address of a variable, not of a
// function, so it is cast to a pointer to xmlFreeFunc and read again at each call. A copy kept
// from an earlier call would miss a free function that the host sets later.
KvoCommon::KVLazyLibrary libxml2(KVO_XML2_SONAME);

// Frees through libxml2's own free function, which a host may have replaced.
void freeThroughLibxml2(void* memory) { (*static_cast<xmlFreeFunc*>(libxml2.symbol("xmlFree")))(memory); }
}  // namespace

// libxml2 gives its free function as a variable; the parser calls this one of the library's own.
xmlFreeFunc xmlFree = freeThroughLibxml2;

// Each use names the library, the return type, the function, its parameters and the arguments
// passed on. The last two stand in parentheses so that their commas do not split the macro's
// arguments, and the arguments must repeat the parameter names in the same order. Types have to
// match the libxml2 headers included above, which declare the same names. The accessors with two
// leading underscores return the address of a libxml2 global, through which the parser reads or
// sets it.
KVO_LAZY_FUNCTION(libxml2, xmlStructuredErrorFunc*, __xmlStructuredError, (void), ())
KVO_LAZY_FUNCTION(libxml2, void**, __xmlStructuredErrorContext, (void), ())
KVO_LAZY_FUNCTION(libxml2, xmlGenericErrorFunc*, __xmlGenericError, (void), ())
KVO_LAZY_FUNCTION(libxml2, void**, __xmlGenericErrorContext, (void), ())
KVO_LAZY_FUNCTION(libxml2, int*, __xmlDefaultBufferSize, (void), ())
KVO_LAZY_FUNCTION(libxml2, void, xmlSetStructuredErrorFunc, (void* context, xmlStructuredErrorFunc handler),
                  (context, handler))
KVO_LAZY_FUNCTION(libxml2, void, xmlSetGenericErrorFunc, (void* context, xmlGenericErrorFunc handler),
                  (context, handler))
KVO_LAZY_FUNCTION(libxml2, void, xmlInitParser, (void), ())
KVO_LAZY_FUNCTION(libxml2, int, xmlSAXVersion, (xmlSAXHandler * handler, int version), (handler, version))
KVO_LAZY_FUNCTION(libxml2, xmlParserCtxtPtr, xmlCreatePushParserCtxt,
                  (xmlSAXHandlerPtr sax, void* data, const char* chunk, int size, const char* name),
                  (sax, data, chunk, size, name))
KVO_LAZY_FUNCTION(libxml2, int, xmlCtxtResetPush,
                  (xmlParserCtxtPtr context, const char* chunk, int size, const char* name, const char* encoding),
                  (context, chunk, size, name, encoding))
KVO_LAZY_FUNCTION(libxml2, void, xmlStopParser, (xmlParserCtxtPtr context), (context))
KVO_LAZY_FUNCTION(libxml2, int, xmlCtxtUseOptions, (xmlParserCtxtPtr context, int options), (context, options))
KVO_LAZY_FUNCTION(libxml2, int, xmlParseChunk, (xmlParserCtxtPtr context, const char* chunk, int size, int end),
                  (context, chunk, size, end))
KVO_LAZY_FUNCTION(libxml2, xmlCharEncoding, xmlParseCharEncoding, (const char* name), (name))
KVO_LAZY_FUNCTION(libxml2, int, xmlSwitchEncoding, (xmlParserCtxtPtr context, xmlCharEncoding encoding),
                  (context, encoding))
KVO_LAZY_FUNCTION(libxml2, size_t, xmlDictGetUsage, (xmlDictPtr dict), (dict))
KVO_LAZY_FUNCTION(libxml2, size_t, xmlDictSetLimit, (xmlDictPtr dict, size_t limit), (dict, limit))
KVO_LAZY_FUNCTION(libxml2, xmlChar*, xmlStringLenDecodeEntities,
                  (xmlParserCtxtPtr context, const xmlChar* text, int length, int what, xmlChar end, xmlChar end2,
                   xmlChar end3),
                  (context, text, length, what, end, end2, end3))
KVO_LAZY_FUNCTION(libxml2, int, xmlStrlen, (const xmlChar* text), (text))
KVO_LAZY_FUNCTION(libxml2, void, xmlFreeDoc, (xmlDocPtr document), (document))
KVO_LAZY_FUNCTION(libxml2, void, xmlFreeParserCtxt, (xmlParserCtxtPtr context), (context))
