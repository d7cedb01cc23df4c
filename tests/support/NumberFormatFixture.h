#pragma once
// The number-format fixture tests/data/numfmt: per row the text LibreOffice shows, the format
// code and the value ("n:<number>" or "t:<text>"), with the expected text replaced where
// differences.csv lists a deliberate difference of this library.
#include <string>
#include <vector>

namespace kvotest {

struct NumberFormatRow {
    std::string expected;
    std::string code;
    std::string value;

    bool isText() const { return value.rfind("t:", 0) == 0; }
    std::string text() const { return value.substr(2); }
    double number() const;
};

// The rows of tests/data/numfmt/<csv>, in sheet order (row i is sheet row i).
std::vector<NumberFormatRow> numberFormatRows(const std::string& csv);

}  // namespace kvotest
