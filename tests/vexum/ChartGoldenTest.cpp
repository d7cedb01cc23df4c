// Every committed LibreOffice chart workbook of tests/data/xls/charts converts to the Vexum
// document beside it (same name, .vxm). With KVO_UPDATE_GOLDEN=1 the test writes the documents
// instead, to be checked by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KvoGraphic/Vexum/biff/BiffRecord.h"
#include "KvoGraphic/Vexum/chart/ConvertVexum.h"
#include "support/ByteBuilder.h"

namespace {

// Directory order is unspecified, so sorting keeps the order of the test instances stable. The
// names carry no extension because the test appends .xls for the input and .vxm for the document.
std::vector<std::string> chartWorkbooks() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kvotest::dataPath("xls/charts")))
        if (entry.path().extension() == ".xls")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ChartGolden : public testing::TestWithParam<std::string> {};

TEST_P(ChartGolden, ConvertsToTheDocumentBesideIt) {
    const std::string base = kvotest::dataPath("xls/charts/" + GetParam());
    KvoGraphicVexum::BiffRecord workbook;
    workbook.Init(base + ".xls", 0, -1, false);
    workbook.GetWorkbook(false);
    std::ostringstream out;
    // Sheet number -1, as unsigned, selects the first sheet that has a chart, and 0 the first
    // chart in it.
    KvoGraphicVexum::convertVexum(workbook, static_cast<unsigned>(-1), 0, out);
    const char* update = std::getenv("KVO_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the document; that run returns before comparing, so it
    // passes whatever the converter gives.
    if (update && std::string(update) == "1") {
        std::ofstream(base + ".vxm", std::ios::binary) << out.str();
        return;
    }
    // Binary mode in writing and reading keeps line ends as they are, so the comparison is byte
    // for byte.
    std::ifstream golden(base + ".vxm", std::ios::binary);
    ASSERT_TRUE(golden) << base << ".vxm";
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(out.str(), expected.str());
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, ChartGolden, testing::ValuesIn(chartWorkbooks()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest wants only letters, digits and underscores here, so
                             // chart-one becomes chart_one; names that differ only in - and _
                             // would collide.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
