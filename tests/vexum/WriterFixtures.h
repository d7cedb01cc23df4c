#pragma once
// The real writers' workbooks of tests/data/xls: each LibreOffice workbook <name>.xls has a copy
// <name>-gnumeric.xls that Gnumeric saved from it (generate.sh), and the reader tests of those
// workbooks run once per writer as a parameterised suite.
#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <string_view>

#include "support/ByteBuilder.h"

namespace vexumtest {

struct Writer {
    const char* name;
    const char* suffix;
};

inline constexpr Writer kLibreOffice{"LibreOffice", ""};
inline constexpr Writer kGnumeric{"Gnumeric", "-gnumeric"};

inline void PrintTo(const Writer& writer, std::ostream* os) { *os << writer.name; }

class WriterTest : public ::testing::TestWithParam<Writer> {
protected:
    bool gnumeric() const { return std::string_view(GetParam().suffix) == kGnumeric.suffix; }
    // The path of the writer's copy of tests/data/xls/<base>.xls.
    std::string workbook(const std::string& base) const {
        return kvotest::dataPath("xls/" + base + GetParam().suffix + ".xls");
    }
};

}  // namespace vexumtest

// Runs the TEST_P cases of `suite` (a class derived from WriterTest) on both writers' files.
#define KVO_ON_BOTH_WRITERS(suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Writers, suite, ::testing::Values(vexumtest::kLibreOffice, vexumtest::kGnumeric), \
                             [](const ::testing::TestParamInfo<vexumtest::Writer>& info) { return std::string(info.param.name); })
