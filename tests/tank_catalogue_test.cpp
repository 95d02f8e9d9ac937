/*
 * Tests tank selection by whole volume, and the catalogue it reads from. The range suite tries
 * each volume with all four groundwater and brick settings and expects the same tank number and
 * nominal volume, at both ends of each range and at the int32 extremes. The dimension suite shows
 * that the four dimension strings depend on the flags as well as the volume. A last test walks the
 * catalogue and checks that its ranges are ordered with no gaps or overlaps.
 */
#include "engine/tank_catalogue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace tarnvik {
namespace {

struct RangeCase {
    std::int32_t wholeVolume;
    std::string_view tankNumber;
    std::string_view nominalVolume;
};

class SelectTankRange : public testing::TestWithParam<RangeCase> {};

TEST_P(SelectTankRange, TakesTheFirstSizeLargeEnough) {
    // The size choice must not depend on the flags, so every combination has to give the same
    // tank.
    for (bool groundwater : {true, false})
        for (bool brick : {true, false}) {
            const TankSelection selection = selectTank(GetParam().wholeVolume, groundwater, brick);
            EXPECT_EQ(selection.tankNumber, GetParam().tankNumber) << GetParam().wholeVolume;
            EXPECT_EQ(selection.nominalVolume, GetParam().nominalVolume) << GetParam().wholeVolume;
        }
}

constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
constexpr auto highest = std::numeric_limits<std::int32_t>::max();

// Rows come in pairs at each range's ends: 3 and 4 give tank 2 (nominal 4), and 5 moves to tank 3.
// Anything below 1, down to the int32 minimum, gives tank 1. Anything above 100, up to the int32
// maximum, stays at tank 13.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, SelectTankRange,
    testing::Values(RangeCase{lowest, "1", "2"}, RangeCase{-5, "1", "2"}, RangeCase{0, "1", "2"},
                    RangeCase{2, "1", "2"}, RangeCase{3, "2", "4"}, RangeCase{4, "2", "4"},
                    RangeCase{5, "3", "6"}, RangeCase{6, "3", "6"}, RangeCase{7, "4", "9"},
                    RangeCase{9, "4", "9"}, RangeCase{10, "5", "12"}, RangeCase{12, "5", "12"},
                    RangeCase{13, "6", "16"}, RangeCase{16, "6", "16"}, RangeCase{17, "7", "20"},
                    RangeCase{20, "7", "20"}, RangeCase{21, "8", "25"}, RangeCase{25, "8", "25"},
                    RangeCase{26, "9", "30"}, RangeCase{30, "9", "30"}, RangeCase{31, "10", "40"},
                    RangeCase{40, "10", "40"}, RangeCase{41, "11", "50"}, RangeCase{50, "11", "50"},
                    RangeCase{51, "12", "75"}, RangeCase{75, "12", "75"},
                    RangeCase{76, "13", "100"}, RangeCase{100, "13", "100"},
                    RangeCase{101, "13", "100"}, RangeCase{highest, "13", "100"}));

struct DimensionCase {
    std::int32_t wholeVolume;
    bool groundwater;
    bool brick;
    TankDimensions expected;
};

class SelectTankDimensions : public testing::TestWithParam<DimensionCase> {};

// The strings are compared exactly, so a trailing zero such as in 4.80m is part of the expected
// value.
TEST_P(SelectTankDimensions, CopiesTheTextsUnchanged) {
    const DimensionCase& c = GetParam();
    const TankSelection s = selectTank(c.wholeVolume, c.groundwater, c.brick);
    EXPECT_EQ(s.slabLength, c.expected.slabLength);
    EXPECT_EQ(s.slabWidth, c.expected.slabWidth);
    EXPECT_EQ(s.bodyLength, c.expected.bodyLength);
    EXPECT_EQ(s.bodyWidth, c.expected.bodyWidth);
}

// At 60 the sets follow only the brick flag, and at 20 without groundwater brick makes no
// difference; at 17 with groundwater the two flags give different sets.
INSTANTIATE_TEST_SUITE_P(
    Sets, SelectTankDimensions,
    testing::Values(DimensionCase{1, true, false, {"2.9m", "1.35m", "2.7m", "1.15m"}},
                    DimensionCase{1, true, true, {"3.53m", "1.89m", "3.13m", "1.49m"}},
                    DimensionCase{0, false, false, {"3.27m", "1.63m", "2.87m", "1.23m"}},
                    DimensionCase{4, false, false, {"5.38m", "1.89m", "4.98m", "1.49m"}},
                    DimensionCase{6, true, false, {"4.80m", "1.60m", "4.60m", "1.40m"}},
                    DimensionCase{17, true, true, {"7.12m", "3.88m", "6.72m", "3.48m"}},
                    DimensionCase{17, true, false, {"7.15m", "3.10m", "5.80m", "2.90m"}},
                    DimensionCase{20, false, true, {"6.88m", "3.64m", "6.48m", "2.74m"}},
                    DimensionCase{20, false, false, {"6.88m", "3.64m", "6.48m", "2.74m"}},
                    DimensionCase{25, false, true, {"6.88m", "3.64m", "6.48m", "3.24m"}},
                    DimensionCase{45, false, false, {"9.88m", "3.64m", "9.48m", "3.24m"}},
                    DimensionCase{60, true, true, {"13.32m", "3.88m", "12.92m", "3.48m"}},
                    DimensionCase{60, false, true, {"13.32m", "3.88m", "12.92m", "3.48m"}},
                    DimensionCase{60, true, false, {"13.35m", "3.20m", "12.00m", "3.00m"}},
                    DimensionCase{60, false, false, {"13.35m", "3.20m", "12.00m", "3.00m"}},
                    DimensionCase{101, false, true, {"14.52m", "4.64m", "14.12m", "3.98m"}},
                    DimensionCase{100, true, false, {"14.55m", "3.70m", "13.20m", "3.50m"}}));

TEST(TankCatalogue, RangesFollowOneAnotherWithoutGaps) {
    // Starts at the first size's own minimum, so the check is about continuity, not about where
    // the catalogue begins.
    std::int32_t nextMinimum = TankCatalogue.front().minWholeVolume;
    for (const TankSize& size : TankCatalogue) {
        EXPECT_EQ(size.minWholeVolume, nextMinimum) << size.tankNumber;
        EXPECT_LE(size.minWholeVolume, size.maxWholeVolume);
        // Each size must begin exactly one past the previous maximum, so every volume in between
        // maps to exactly one size.
        nextMinimum = size.maxWholeVolume + 1;
    }
}

}  // namespace
}  // namespace tarnvik
