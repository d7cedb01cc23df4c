#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/NumberFormatTable.h"

namespace {

// The lines keyed by their case (code, value, width, system), so that one changed text reports
// that case alone.
std::map<std::string, std::string> byCase(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> cases;
    for (const std::string& line : lines) {
        size_t end = 0;
        for (int field = 0; field < 4 && end != std::string::npos; ++field)
            end = line.find('\t', end + (field ? 1 : 0));
        cases[line.substr(0, end)] = end == std::string::npos ? std::string() : line.substr(end + 1);
    }
    return cases;
}

}  // namespace

// Every value x format x width of the table shows the text and colour the pinned engine showed.
TEST(XlsFormatTable, EveryCaseShowsThePinnedText) {
    std::istringstream pinned(kvotest::toString(kvotest::readFile(kvotest::dataPath("numfmt/engine-table.txt"))));
    std::vector<std::string> lines;
    for (std::string line; std::getline(pinned, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 10000u);
    const auto expected = byCase(lines);
    const auto actual = byCase(kvotest::numberFormatTableLines());
    int reported = 0;
    for (const auto& [key, text] : expected) {
        auto found = actual.find(key);
        const std::string now = found == actual.end() ? "(the same as in the wide cell)" : found->second;
        if (now != text && ++reported <= 40)
            ADD_FAILURE() << key << "\n  pinned: " << text << "\n  now:    " << now;
    }
    for (const auto& [key, text] : actual)
        if (!expected.count(key) && ++reported <= 40)
            ADD_FAILURE() << key << "\n  pinned: (the same as in the wide cell)\n  now:    " << text;
    EXPECT_EQ(reported, 0);
}
