#pragma once
#include <qpdf/QPDFObjectHandle.hh>
#include <vector>

class QPDF;

namespace PDF_TOOL {

// A page of the page tree with the attributes it has or inherits from its ancestors (null handles
// where neither gives one).
struct PdfPage {
    QPDFObjectHandle page;
    QPDFObjectHandle resources;
    QPDFObjectHandle mediaBox;
    QPDFObjectHandle cropBox;
    QPDFObjectHandle rotate;
};

// The pages of the document's page tree, depth first in document order. An explicit stack keeps
// deep trees off the call stack, and each indirect node is visited once, so a loop or a page
// referenced again ends that branch instead of repeating it. Throws when the catalog has no page
// tree dictionary or qpdf cannot read a node.
std::vector<PdfPage> readPageTree(QPDF& pdf);

}  // namespace PDF_TOOL
