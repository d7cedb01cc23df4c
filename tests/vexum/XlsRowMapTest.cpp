/*
 * Checks a map from row number to worksheet row, and the cell store inside each row. The lookup
 * test inserts the same keys into the map and into a std::map that serves as the reference, then
 * sends the map and its copied, assigned and moved versions through one shared check. The other
 * tests cover what the map does with memory: rows reuse room after a clear, outlive the map once
 * taken out, and lie apart from their cells. The last one looks up columns in a cell store
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "KvoGraphic/Vexum/biff/XlsRowMap.h"
#include "common/KvoSanitizer.h"

using namespace KvoGraphicVexum;

namespace {

// Splits the key over two fields, low half in row and high half in height: 0x10005 would give row
// 5 and height 1.
XlsRow rowOf(uint32_t key) {
    XlsRow row;
    row.row = uint16_t(key);
    row.height = uint16_t(key >> 16);
    return row;
}

// Every key up to past the largest is found exactly when it was inserted, at its own row (by find
// and by findRow), and the walk is in ascending order.
void expectFinds(const XlsRowMap& rows, const std::map<uint32_t, bool>& inserted, uint32_t largest) {
    // Probing starts at 0 and runs 70 keys past the end, so gaps and the space after the last row
    // are tested as well. The sum must not wrap, so largest has to stay at least 70 below the
    // 32-bit maximum.
    for (uint32_t key = 0; key <= largest + 70; ++key) {
        const auto found = rows.find(key);
        if (!inserted.contains(key)) {
            ASSERT_EQ(found, rows.end()) << key;
            ASSERT_EQ(rows.findRow(key), nullptr) << key;
            continue;
        }
        ASSERT_NE(found, rows.end()) << key;
        // Both lookups must give the address of the one stored row, not merely equal contents.
        ASSERT_EQ(rows.findRow(key), &found->second) << key;
        EXPECT_EQ(found->first, key);
        EXPECT_EQ(found->second.row, uint16_t(key));
    }
    std::vector<uint32_t> walked;
    for (const auto& [key, row] : rows)
        walked.push_back(key);
    EXPECT_TRUE(std::ranges::is_sorted(walked));
    // is_sorted accepts equal neighbours, so it takes the count to notice a key walked twice.
    EXPECT_EQ(walked.size(), inserted.size());
}

}  // namespace

TEST(XlsRowMap, FindsEveryRowWhateverTheOrderOfInsertion) {
    std::vector<uint32_t> shuffled(300);
    // Integer division leaves out every third number: 0, 1, 3, 4, 6, 7 and so on up to 448.
    for (uint32_t i = 0; i < shuffled.size(); ++i)
        shuffled[i] = i * 3 / 2;
    // The fixed seed gives the same order on each run, so a failure can be repeated.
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
             // Row 1000 arrives while 1 to 999 are still missing; those then fill the gap, and
             // 1001 to 1010 extend the end.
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
            // The reference is updated only after this check, because the expected answer depends
            // on the state before the insertion. A repeated key, such as the second 10, must
            // report false and still point at its row.
            EXPECT_EQ(added, !inserted.contains(key));
            EXPECT_EQ(at->first, key);
            inserted[key] = true;
        }
        const uint32_t largest = *std::ranges::max_element(c.keys);
        expectFinds(rows, inserted, largest);

        // The copies are made before the clear and checked after it, so they must not depend on
        // rows of the source.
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

TEST(XlsRowMap, AMapMovedFromOrClearedTakesRowsAgain) {
    XlsRowMap rows;
    for (uint32_t key = 0; key < 100; ++key)
        rows[key].row = uint16_t(key);
    XlsRowMap moved(std::move(rows));
    EXPECT_EQ(rows.size(), 0u);
    rows[7].row = 70;  // the map moved from has a pool of its own
    XlsRowMap assigned;
    // Gives the target a row of its own, which the move assignment has to replace. Key 1 is also
    // among the 100 incoming rows, so the total stays 100.
    assigned[1].row = 1;
    assigned = std::move(moved);
    EXPECT_EQ(moved.size(), 0u);
    moved[8].row = 80;
    EXPECT_EQ(rows.at(7).row, 70);
    EXPECT_EQ(moved.at(8).row, 80);
    ASSERT_EQ(assigned.size(), 100u);
    EXPECT_EQ(assigned.at(99).row, 99);
    EXPECT_EQ(assigned.count(1), 1u);

    // Rows dropped by clear give their memory back for the next rows.
    std::vector<const XlsRow*> before;
    for (const auto& [key, row] : assigned)
        before.push_back(&row);
    // From here the collected pointers serve only as addresses to compare; the rows behind them
    // are gone.
    assigned.clear();
    // Keys 1000 to 1099 are all new, so a match in address shows reused memory and not a surviving
    // row.
    for (uint32_t key = 0; key < 100; ++key)
        assigned[key + 1000].row = uint16_t(key);
    size_t reused = 0;
    for (const auto& [key, row] : assigned)
        reused += std::ranges::count(before, &row);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(reused, 100u);
#endif
}

TEST(XlsRowMap, RowsTakenOutOfTheMapKeepTheirCellsWhenItIsGone) {
    std::optional<XlsRow> moved;
    XlsRow assigned;
    std::optional<XlsRow> copied;
    {
        XlsRowMap rows;
        for (uint16_t row = 2; row <= 4; ++row) {
            for (uint16_t column = 0; column < 40; ++column)
                rows[row].cells.insertNumber(row, column, 15, row + column * 0.5);
        }
        // Three ways out of the map: move construction, move assignment onto an existing row, and
        // copying.
        moved.emplace(std::move(rows.at(2)));
        assigned = std::move(rows.at(3));
        copied.emplace(rows.at(4));
    }
    for (XlsRow* row : {&*moved, &assigned, &*copied}) {
        row->cells.insertNumber(0, 40, 15, -1.0);  // grows the store: its old room is given back
        ASSERT_EQ(row->cells.size(), 41u);
        // Column 39 was written as row + 39 * 0.5 and column 0 as row alone, so they differ by
        // 19.5; for row 2 the values are 21.5 and 2.
        EXPECT_EQ(XlsCellStore::numberOf(row->cells.entries()[39]), row->cells.entries()[0].number + 19.5);
    }
}

TEST(XlsRowMap, RowsLieSideBySideApartFromTheirCells) {
    if (KvoCommon::kAddressSanitizer)
        GTEST_SKIP() << "sanitizer builds take every block from the heap";
    XlsRowMap rows;
    for (uint16_t row = 0; row < 8; ++row) {
        for (uint16_t column = 0; column < 20; ++column)
            rows[row].cells.insertNumber(row, column, 15, column);
    }
    // Each row's node follows the one before it, with no cells between.
    const auto at = [&rows](uint32_t row) { return reinterpret_cast<const std::byte*>(&rows.at(row)); };
    const ptrdiff_t step = at(1) - at(0);
    // With 20 cells stored between two rows, the step would be at least 20 entries long.
    EXPECT_LT(step, ptrdiff_t(20 * sizeof(XlsCellStore::Entry)));
    for (uint32_t row = 2; row < 8; ++row)
        EXPECT_EQ(at(row) - at(row - 1), step) << row;
}

TEST(XlsRowMap, KeysPastTheRowRangeAndAt) {
    XlsRowMap rows;
    // The largest key goes in first, yet the walk must still begin at row 0.
    rows[0xFFFFFFFFu].row = 1;
    rows[0].row = 2;
    rows[5].row = 3;
    EXPECT_EQ(rows.at(0xFFFFFFFFu).row, 1);
    EXPECT_EQ(rows.at(5).row, 3);
    // count and at must be used for the absent row, since operator[] would add it.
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
        if (entry) {
            EXPECT_EQ(entry->column, column);
        }
    }
    // The low 16 bits of 0x10003 are 3, a stored column, so a lookup that narrowed its argument
    // would wrongly find it.
    EXPECT_EQ(cells.find(0x10003), nullptr) << "a column past the 16-bit range";
}
