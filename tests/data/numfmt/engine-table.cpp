// Writes the number-format engine's table (support/NumberFormatTable.h) to standard output; run
// by hand as `build/tests/xls_format_table > tests/data/numfmt/engine-table.txt` with the engine
// whose texts the table pins.
#include <cstdio>

#include "support/NumberFormatTable.h"

int main() {
    for (const auto& line : kvotest::numberFormatTableLines())
        std::printf("%s\n", line.c_str());
    return 0;
}
