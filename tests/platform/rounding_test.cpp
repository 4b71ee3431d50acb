// Halves to even, whatever rounding mode the processor was left in: a
// library or a print driver that changes the mode must not move a day count.
#include "platform/script/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourInEveryRoundingMode)
{
    // value, whole number: halves to even, the rest to the nearest.
    const std::vector<std::pair<double, double>> cases = {
        {0.5, 0},           {1.5, 2},
        {2.5, 2},           {3.5, 4},
        {-0.5, 0},          {-1.5, -2},
        {-2.5, -2},         {2.49, 2},
        {2.51, 3},          {-2.51, -3},
        {26.5, 26},         {27.5, 28},
        {1e15 + 0.5, 1e15}, {4503599627370497.0, 4503599627370497.0},
        {0.0, 0},           {7, 7},
        {-7, -7},           {0.49999999999999994, 0},
    };
    const int saved = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const auto& [value, whole] : cases)
            EXPECT_EQ(script::roundHalfEven(value), whole) << "mode " << mode << " value " << value;
    }
    std::fesetround(saved);
    EXPECT_TRUE(std::isnan(script::roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(script::roundHalfEven(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

}  // namespace
