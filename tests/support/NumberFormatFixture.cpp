/*
 * Joins the exports of two spreadsheet programs, row by row, with a list of known differences, and
 * judges a shown text against the result. numberFormatRows pairs the exports by position and then
 * attaches the listed texts, which judge reads later. Fixture files that do not fit together
 * throw, so a test cannot run on mismatched cells.
 */
#include "support/NumberFormatFixture.h"

#include <algorithm>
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
            // A doubled quote has to be recognised before a closing one; both bytes are consumed
            // and one is kept.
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
    // Only a file that ends without a line break still has a record pending here.
    if (!field.empty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// Gnumeric writes its minus sign as U+2212 where the other programs and this library write '-'.
std::string asciiMinus(std::string text) {
    const std::string minus = "\u2212";
    // The search resumes at the replaced position, where '-' cannot match again, so the loop ends.
    for (size_t at = text.find(minus); at != std::string::npos; at = text.find(minus, at))
        text.replace(at, minus.size(), "-");
    return text;
}

// The field count is checked here because numberFormatRows indexes fields 0 to 2 without a check.
// A blank line is a row of one field and throws too.
std::vector<CsvRow> readFixture(const std::string& csv) {
    auto rows = readCsv(dataPath("numfmt/" + csv));
    for (const auto& fields : rows)
        if (fields.size() != 3)
            throw std::runtime_error("numfmt/" + csv + ": a row without three fields");
    return rows;
}

}  // namespace

// Skips the two-character "n:" prefix, so the value must be at least that long. from_chars ignores
// the locale and leaves the result at 0 when it can't parse a number.
double NumberFormatRow::number() const {
    double number = 0.0;
    std::from_chars(value.data() + 2, value.data() + value.size(), number);
    return number;
}

std::string NumberFormatRow::judge(const std::string& shown) const {
    const std::string programs = "LibreOffice \"" + libreOffice + "\", Gnumeric \"" + gnumeric + "\"";
    if (!listed)
        return shown == libreOffice || shown == gnumeric ? "" : "shows \"" + shown + "\" against " + programs;
    // Comes before the look at `shown`: a listed text that equals either program's is no
    // difference any more, and the row fails whatever the library shows.
    if (*listed == libreOffice || *listed == gnumeric)
        return "listed as a difference but " + programs + ": drop it from differences.csv";
    return shown == *listed ? "" : "shows \"" + shown + "\", listed as \"" + *listed + "\" (" + reason + ")";
}

std::vector<NumberFormatRow> numberFormatRows(const std::string& name) {
    const auto differences = readCsv(dataPath("numfmt/differences.csv"));
    const auto libreOffice = readFixture(name + ".csv");
    const auto gnumeric = readFixture(name + "-gnumeric.csv");
    // Equal counts make gnumeric[i] valid for each i in the loop below.
    if (gnumeric.size() != libreOffice.size())
        throw std::runtime_error("numfmt/" + name + ": the two programs' exports differ in rows");
    std::vector<NumberFormatRow> rows;
    for (size_t i = 0; i < libreOffice.size(); ++i) {
        const auto& fields = libreOffice[i];
        // Rows are paired by position only, so the format code and value must agree; the row
        // number in the message counts from 0.
        if (gnumeric[i][1] != fields[1] || gnumeric[i][2] != fields[2])
            throw std::runtime_error("numfmt/" + name + ": row " + std::to_string(i) + " is another cell in Gnumeric's export");
        rows.push_back({fields[0], asciiMinus(gnumeric[i][0]), fields[1], fields[2], std::nullopt, ""});
    }
    // Each line of differences.csv: fixture, code, value, the text this library shows, why.
    for (const auto& d : differences) {
        // Checked before the filter on the name, so a malformed line fails the load of other
        // fixtures as well.
        if (d.size() != 5)
            throw std::runtime_error("numfmt/differences.csv: a line without five fields");
        if (d[0] != name)
            continue;
        // Code and value together identify the cell, and the first row that has both takes the
        // listed text.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const NumberFormatRow& r) { return r.code == d[1] && r.value == d[2]; });
        if (row == rows.end())
            throw std::runtime_error("numfmt/differences.csv: a line that names no cell of " + name);
        row->listed = d[3];
        row->reason = d[4];
    }
    return rows;
}

}  // namespace kvotest
