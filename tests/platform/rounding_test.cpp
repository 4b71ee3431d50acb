// Halves to even, whatever rounding mode the processor was left in: a
// library or a print driver that changes the mode must not move a day count.
#include "platform/script/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iomanip>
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

namespace {

// The rounding of amounts takes a short cut for values far from a half; it
// must land where rounding the value's 15-digit text does, for every kind
// of amount a run meets: exact halves of the text (2.675, whose double lies
// below), values a few units of the last binary place off a half, thirds,
// negatives, and magnitudes up to the fifteenth digit.
TEST(RoundHalfAway, AgreesWithRoundingTheValuesText)
{
    auto byText = [](double value, int decimals) {
        const QString digits = script::roundedDigits(value, decimals);
        const double rounded = (digits + QStringLiteral("e%1").arg(-decimals)).toDouble();
        return value < 0 ? -rounded : rounded;
    };
    std::vector<double> values = {2.675,
                                  1.005,
                                  0.125,
                                  16666.5,
                                  14000.49999999999,
                                  2.5,
                                  -2.5,
                                  1e-300,
                                  0.3,
                                  1.0 / 3,
                                  -2.0 / 3,
                                  999999999999.995,
                                  123456789012.345,
                                  0.045,
                                  1.0000000000000002};
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        // Decimal amounts with up to four places, some a half of a place
        // off, some a few binary units away from one.
        const double magnitude = std::pow(10.0, double(next() % 13));
        const double base = double(next() % 100000000) / 10000.0 * magnitude / 1000.0;
        const double half = base + 0.5 * std::pow(10.0, -double(next() % 5));
        values.push_back(base);
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
        values.push_back(-half);
        values.push_back(base / 3.0);
    }
    for (double value : values)
        for (int decimals : {0, 1, 2, 3, 4, 6})
            ASSERT_EQ(script::roundHalfAway(value, decimals), byText(value, decimals))
                << std::setprecision(17) << value << " to " << decimals << " places";
    // A negative value that rounds to nothing keeps its sign, as the text's does.
    EXPECT_TRUE(std::signbit(script::roundHalfAway(-0.001, 2)));
}

}  // namespace
