#include <gtest/gtest.h>

#include "pdf/PdfResLib.h"

TEST(PdfResLib, LoadsAPredefinedCMapWithItsCollection) {
    CMapInfoTD info{};
    ASSERT_EQ(loadPredefinedCMap("UniJIS-UCS2-H", 2, &info, 0), 0);
    EXPECT_STREQ(info.registry, "Adobe");
    EXPECT_STREQ(info.ordering, "Japan1");
    EXPECT_EQ(info.writingMode, 0);
    EXPECT_EQ(mapCodeToCID(info.cmapData, 0x0041), 34);   // <0020> <005b> 1
    EXPECT_EQ(mapCodeToCID(info.cmapData, 0x005C), 97);   // a single-code range
    EXPECT_EQ(mapCodeToCID(info.cmapData, 0x0010), 1);    // the notdef range gives its CID
    EXPECT_EQ(mapCodeToCID(info.cmapData, 0xD800), 0);    // outside the code space
    EXPECT_EQ(mapCodeToCID(nullptr, 0x0041), 0);

    CMapInfoTD again{};
    ASSERT_EQ(loadPredefinedCMap("UniJIS-UCS2-H", 8, &again, 0), 0);
    EXPECT_EQ(again.cmapData, info.cmapData);  // kept for the process
}

TEST(PdfResLib, VerticalCMapUsesItsHorizontalParent) {
    CMapInfoTD horizontal{}, vertical{};
    ASSERT_EQ(loadPredefinedCMap("UniJIS-UCS2-H", 2, &horizontal, 0), 0);
    ASSERT_EQ(loadPredefinedCMap("UniJIS-UCS2-V", 2, &vertical, 0), 0);
    EXPECT_EQ(vertical.writingMode, 1);
    EXPECT_STREQ(vertical.ordering, "Japan1");
    EXPECT_EQ(mapCodeToCID(vertical.cmapData, 0x0041), 34);  // from the parent
    // An ideographic full stop has a vertical form of its own.
    EXPECT_NE(mapCodeToCID(vertical.cmapData, 0x3002), mapCodeToCID(horizontal.cmapData, 0x3002));
    EXPECT_NE(mapCodeToCID(vertical.cmapData, 0x3002), 0);
}

TEST(PdfResLib, NamesOutsideTheInstalledCMapsAreRefused) {
    CMapInfoTD info{};
    for (const char* name : {"NoSuchCMap-H", "", "../Adobe-Japan1/H", "Adobe-Japan1/H", "/etc/passwd", ".hidden"})
        EXPECT_EQ(loadPredefinedCMap(name, 2, &info, 0), PDF_RES_ERR_NOT_FOUND) << name;
    EXPECT_EQ(loadPredefinedCMap(nullptr, 2, &info, 0), PDF_RES_ERR_ARGUMENT);
    ASSERT_EQ(loadPredefinedCMap("H", 2, &info, 0), 0);  // found in a collection's folder
    EXPECT_STREQ(info.ordering, "Japan1");
}
