#pragma once
// A wide table of values x format codes x cell widths with the texts the number-format engine
// shows, one line per case. tests/data/numfmt/engine-table.txt holds the lines an earlier engine
// wrote (made by the xls_format_table program of tests/), so that a faster engine is held to the
// very same texts.
#include <string>
#include <vector>

namespace kvotest {

// "code \t value \t width \t system \t text \t colour" in a fixed order: every value in the wide cell
// of the 1900 system, and each other width and system where its text or colour differs; values
// are written in the shortest form that reads back exactly, texts as UTF-8. A text value is
// "code \t t:text \t - \t 1 when a text section shaped it \t text \t colour".
std::vector<std::string> numberFormatTableLines();

}  // namespace kvotest
