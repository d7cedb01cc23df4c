#include "pdf/PdfPageTree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <set>
#include <stdexcept>
#include <utility>

namespace PDF_TOOL {

namespace {

// The node's own value of an inheritable attribute where it has one, its parent's otherwise. An
// indirect value is kept without reading its object, which only the page that uses it needs.
void inherit(QPDFObjectHandle node, const char* key, QPDFObjectHandle& value) {
    QPDFObjectHandle own = node.getKey(key);
    if (own.isIndirect() || !own.isNull())
        value = own;
}

}  // namespace

std::vector<PdfPage> readPageTree(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        throw std::runtime_error("the document has no page tree");
    // An intermediate node being walked: what it passes on to its kids and the next kid to visit.
    // The stack holds one frame per level, however many kids a node has.
    struct Frame {
        PdfPage attributes;
        QPDFObjectHandle kids;
        int next = 0;
    };
    std::vector<PdfPage> pages;
    std::vector<Frame> stack;
    std::set<QPDFObjGen> visited;
    // Takes one node: a page is added, an intermediate node becomes a new frame; anything else, and
    // a node visited before, is skipped.
    const auto visit = [&](QPDFObjectHandle node, const PdfPage& parent) {
        if (!node.isDictionary() || (node.isIndirect() && !visited.insert(node.getObjGen()).second))
            return;
        PdfPage own = parent;
        own.page = node;
        inherit(node, "/Resources", own.resources);
        inherit(node, "/MediaBox", own.mediaBox);
        inherit(node, "/CropBox", own.cropBox);
        inherit(node, "/Rotate", own.rotate);
        QPDFObjectHandle type = node.getKey("/Type");
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (type.isNameAndEquals("/Pages") || (kids.isArray() && !type.isNameAndEquals("/Page")))
            stack.push_back({std::move(own), kids.isArray() ? kids : QPDFObjectHandle::newArray()});
        else
            pages.push_back(std::move(own));
    };
    visit(root, PdfPage{});
    // Every step moves one frame to its next kid or removes the frame.
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.kids.getArrayNItems()) {
            stack.pop_back();
            continue;
        }
        QPDFObjectHandle kid = top.kids.getArrayItem(top.next++);
        const PdfPage parent = top.attributes;  // `top` may move when visit() adds a frame
        visit(kid, parent);
    }
    return pages;
}

}  // namespace PDF_TOOL
