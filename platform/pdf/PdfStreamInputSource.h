#pragma once
#include <istream>
#include <memory>
#include <string>

class InputSource;  // qpdf's abstract byte source

namespace PDF_TOOL {

// A qpdf byte source over a seekable standard stream, reading it in place instead of copying it.
// Offset 0 is the stream's beginning; `name` appears in qpdf's messages. The stream must outlive
// the source and every qpdf object parsed from it.
std::shared_ptr<InputSource> makeStreamInputSource(std::istream& stream, const std::string& name);

}  // namespace PDF_TOOL
