#pragma once
#include <memory>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <vector>

class InputSource;
class QPDF;

namespace PDF_TOOL {

// A page of the page tree with the inheritable attributes its ancestors pass on to it (null
// handles where none gives one). The page object itself may not have been read yet: a page that
// the walk could classify from its bytes has no handle, only its object number, and is read only
// when one of its own attributes is asked for (pageObject, then ownOrInherited).
struct PdfPage {
    QPDFObjectHandle page;  // uninitialised for a page recognised from its bytes
    QPDFObjGen object;      // the page's object number; 0 for a direct page dictionary
    QPDFObjectHandle resources;
    QPDFObjectHandle mediaBox;
    QPDFObjectHandle cropBox;
    QPDFObjectHandle rotate;
};

// The page object of `page` in `pdf`.
QPDFObjectHandle pageObject(QPDF& pdf, const PdfPage& page);

// The node's own value of an inheritable attribute where it has one, `inherited` otherwise. An
// indirect value is returned without reading its object.
QPDFObjectHandle ownOrInherited(QPDFObjectHandle node, const char* key, const QPDFObjectHandle& inherited);

// The pages of the document's page tree, depth first in document order. An explicit stack keeps
// deep trees off the call stack, and each indirect node is visited once, so a loop or a page
// referenced again ends that branch instead of repeating it. A node stored uncompressed whose
// dictionary plainly is a page (no /Kids, a /Type that is not /Pages) or an intermediate node
// (/Kids an array of references, /Type /Pages or none), with nothing after it but endobj, is
// recognised by tokenising its bytes in `source` (the one qpdf reads), without making qpdf objects
// of it; the values a node passes on are parsed by qpdf from their bytes. Every other node is
// read by qpdf, and so is every node when `source` is null. Throws when the catalog has no page
// tree dictionary or qpdf cannot read a node.
std::vector<PdfPage> readPageTree(QPDF& pdf, const std::shared_ptr<InputSource>& source);

}  // namespace PDF_TOOL
