#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KvoGraphic/Vexum/CSeries.h"
#include "KvoGraphic/Vexum/ConversionContext.h"

using namespace Vexum;

TEST(SeriesData, SeriesRegistersWithTheSecondaryAxisAndPieGroupResolvers) {
    ConversionContext context;
    CSeries series(nullptr, &context);
    EXPECT_EQ(series.getName(), "series");
    EXPECT_THAT(context.getResolvers(), testing::ElementsAre(testing::Key(kPieGroupResolver), testing::Key(kSecondaryAxisResolver)));
    EXPECT_FALSE(series.isFromCache(CSeries::kValues));
    EXPECT_EQ(series.getMergePattern(), "");
}
