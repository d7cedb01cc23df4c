#pragma once
// Reads a committed CSV fixture: fields separated by ',', quoted with '"' ("" inside quotes
// stands for one quote), one record per line, UTF-8.
#include <string>
#include <vector>

namespace kvotest {

using CsvRow = std::vector<std::string>;

std::vector<CsvRow> readCsv(const std::string& path);

}  // namespace kvotest
