#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsRowMap.h"

using namespace KvoGraphicVexum;

namespace {

XlsRow rowOf(uint32_t key) {
    XlsRow row;
    row.row = uint16_t(key);
    row.height = uint16_t(key >> 16);
    return row;
}

// Every key up to past the largest is found exactly when it was inserted, at its own row, and
// the walk is in ascending order.
void expectFinds(const XlsRowMap& rows, const std::map<uint32_t, bool>& inserted, uint32_t largest) {
    for (uint32_t key = 0; key <= largest + 70; ++key) {
        const auto found = rows.find(key);
        if (!inserted.contains(key)) {
            ASSERT_EQ(found, rows.end()) << key;
            continue;
        }
        ASSERT_NE(found, rows.end()) << key;
        EXPECT_EQ(found->first, key);
        EXPECT_EQ(found->second.row, uint16_t(key));
    }
    std::vector<uint32_t> walked;
    for (const auto& [key, row] : rows)
        walked.push_back(key);
    EXPECT_TRUE(std::ranges::is_sorted(walked));
    EXPECT_EQ(walked.size(), inserted.size());
}

}  // namespace

TEST(XlsRowMap, FindsEveryRowWhateverTheOrderOfInsertion) {
    std::vector<uint32_t> shuffled(300);
    for (uint32_t i = 0; i < shuffled.size(); ++i)
        shuffled[i] = i * 3 / 2;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<uint32_t> descending(200);
    for (uint32_t i = 0; i < descending.size(); ++i)
        descending[i] = 400 - i;
    const struct Case {
        const char* name;
        std::vector<uint32_t> keys;
    } cases[] = {
        {"dense from 0", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"dense from 40", {40, 41, 42, 43}},
        {"gaps", {0, 2, 3, 9, 10, 30}},
        {"a far row, then the rows up to it and past it", [] {
             std::vector<uint32_t> keys{0, 1000};
             for (uint32_t k = 1; k <= 1010; ++k)
                 if (k != 1000)
                     keys.push_back(k);
             return keys;
         }()},
        {"descending", descending},
        {"shuffled", shuffled},
        {"below the first, then repeated", {50, 10, 51, 10, 50, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XlsRowMap rows;
        std::map<uint32_t, bool> inserted;
        for (uint32_t key : c.keys) {
            const auto [at, added] = rows.try_emplace(key, rowOf(key));
            EXPECT_EQ(added, !inserted.contains(key));
            EXPECT_EQ(at->first, key);
            inserted[key] = true;
        }
        const uint32_t largest = *std::ranges::max_element(c.keys);
        expectFinds(rows, inserted, largest);

        XlsRowMap copy(rows);
        XlsRowMap assigned;
        assigned = rows;
        rows.clear();
        expectFinds(copy, inserted, largest);
        expectFinds(assigned, inserted, largest);
        const XlsRowMap moved(std::move(copy));
        expectFinds(moved, inserted, largest);
        EXPECT_EQ(rows.find(c.keys[0]), rows.end()) << "cleared";
    }
}

TEST(XlsRowMap, KeysPastTheRowRangeAndAt) {
    XlsRowMap rows;
    rows[0xFFFFFFFFu].row = 1;
    rows[0].row = 2;
    rows[5].row = 3;
    EXPECT_EQ(rows.at(0xFFFFFFFFu).row, 1);
    EXPECT_EQ(rows.at(5).row, 3);
    EXPECT_EQ(rows.count(4), 0u);
    EXPECT_THROW(rows.at(4), std::out_of_range);
    EXPECT_EQ(rows.begin()->first, 0u);
}

TEST(XlsCellStore, FindsColumnsWithAndWithoutGaps) {
    XlsCellStore cells;
    for (uint16_t column : {3, 4, 5, 8, 9, 12})
        cells.insertNumber(0, column, 15, column);
    for (uint32_t column = 0; column < 20; ++column) {
        const XlsCellStore::Entry* entry = cells.find(column);
        const bool stored = column == 3 || column == 4 || column == 5 || column == 8 || column == 9 || column == 12;
        ASSERT_EQ(entry != nullptr, stored) << column;
        if (entry)
            EXPECT_EQ(entry->column, column);
    }
    EXPECT_EQ(cells.find(0x10003), nullptr) << "a column past the 16-bit range";
}
