#include "support/NumberFormatFixture.h"

#include <charconv>
#include <stdexcept>

#include "support/ByteBuilder.h"

namespace kvotest {

namespace {

using CsvRow = std::vector<std::string>;

// Fields separated by ',', quoted with '"' ("" inside quotes is one quote), one record per line.
std::vector<CsvRow> readCsv(const std::string& path) {
    std::string text = toString(readFile(path));
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

double NumberFormatRow::number() const {
    double number = 0.0;
    std::from_chars(value.data() + 2, value.data() + value.size(), number);
    return number;
}

std::vector<NumberFormatRow> numberFormatRows(const std::string& csv) {
    const auto differences = readCsv(dataPath("numfmt/differences.csv"));
    std::vector<NumberFormatRow> rows;
    for (const auto& fields : readCsv(dataPath("numfmt/" + csv))) {
        if (fields.size() != 3)
            throw std::runtime_error("numfmt/" + csv + ": a row without three fields");
        NumberFormatRow row{fields[0], fields[1], fields[2]};
        for (const auto& d : differences)
            if (d.size() >= 4 && d[0] == csv && d[1] == row.code && d[2] == row.value)
                row.expected = d[3];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace kvotest
