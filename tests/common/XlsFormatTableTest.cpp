#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/NumberFormatTable.h"

// Every value x format x width of the table shows the text and colour the pinned engine showed.
TEST(XlsFormatTable, EveryCaseShowsThePinnedText) {
    std::istringstream pinned(kvotest::toString(kvotest::readFile(kvotest::dataPath("numfmt/engine-table.txt"))));
    std::vector<std::string> expected;
    for (std::string line; std::getline(pinned, line);)
        expected.push_back(line);
    const std::vector<std::string> actual = kvotest::numberFormatTableLines();
    ASSERT_GT(expected.size(), 10000u);
    int reported = 0;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()) && reported < 40; ++i) {
        const std::string& want = i < expected.size() ? expected[i] : std::string("(none)");
        const std::string& got = i < actual.size() ? actual[i] : std::string("(none)");
        if (want != got) {
            ADD_FAILURE() << "line " << i + 1 << "\n  pinned: " << want << "\n  now:    " << got;
            ++reported;
        }
    }
    EXPECT_EQ(actual.size(), expected.size());
}
