#pragma once
// The number-format fixture tests/data/numfmt: per row the text LibreOffice shows, the format
// code and the value ("n:<number>" or "t:<text>"), with the text Gnumeric shows for the same
// cell and, where differences.csv lists it, the text this library shows instead of both.
#include <optional>
#include <string>
#include <vector>

namespace kvotest {

struct NumberFormatRow {
    std::string libreOffice;
    std::string gnumeric;
    std::string code;
    std::string value;
    // The text listed in differences.csv for a cell where this library differs from both, and why.
    std::optional<std::string> listed;
    std::string reason;

    bool isText() const { return value.rfind("t:", 0) == 0; }
    std::string text() const { return value.substr(2); }
    double number() const;
    // Empty when `shown` is the text of the listed difference, or, for a cell not listed, the text
    // of either program; otherwise what is wrong, with both programs' texts.
    std::string judge(const std::string& shown) const;
};

// The rows of tests/data/numfmt/<name>.csv joined with <name>-gnumeric.csv, in sheet order (row i is
// sheet row i).
std::vector<NumberFormatRow> numberFormatRows(const std::string& name);

}  // namespace kvotest
