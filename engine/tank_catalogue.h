#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tarnvik {

// Outside dimensions as printed, unit included ("2.9m" and "4.80m" keep their digits).
struct TankDimensions {
    std::string_view slabLength;  // L
    std::string_view slabWidth;   // B
    std::string_view bodyLength;  // L3
    std::string_view bodyWidth;   // B3
};

struct TankSize {
    std::int32_t minWholeVolume;
    std::int32_t maxWholeVolume;  // equals the nominal volume
    std::string_view tankNumber;
    std::string_view nominalVolume;  // cubic metres, no unit
    // For the smaller sizes `brick` and `concrete` hold the dimensions with groundwater and
    // `withoutGroundwater` serves both structures; the largest sizes ignore groundwater.
    TankDimensions brick;
    TankDimensions concrete;
    std::optional<TankDimensions> withoutGroundwater;
};

struct TankSelection {
    std::string_view tankNumber;
    std::string_view nominalVolume;
    std::string_view slabLength;
    std::string_view slabWidth;
    std::string_view bodyLength;
    std::string_view bodyWidth;
};

inline constexpr std::int32_t noLowerBound = std::numeric_limits<std::int32_t>::min();

// The standard tanks. The first row takes every volume up to 2, the last every volume above 75.
// clang-format off
inline constexpr std::array<TankSize, 13> TankCatalogue{{
    {noLowerBound, 2, "1", "2",
     {"3.53m", "1.89m", "3.13m", "1.49m"}, {"2.9m", "1.35m", "2.7m", "1.15m"},
     TankDimensions{"3.27m", "1.63m", "2.87m", "1.23m"}},
    {3, 4, "2", "4",
     {"5.38m", "1.89m", "4.98m", "1.49m"}, {"4.85m", "1.35m", "4.65m", "1.15m"},
     TankDimensions{"5.38m", "1.89m", "4.98m", "1.49m"}},
    {5, 6, "3", "6",
     {"5.62m", "2.38m", "5.22m", "1.98m"}, {"4.80m", "1.60m", "4.60m", "1.40m"},
     TankDimensions{"5.38m", "2.14m", "4.98m", "1.74m"}},
    {7, 9, "4", "9",
     {"5.62m", "2.88m", "5.22m", "2.48m"}, {"5.95m", "2.10m", "4.60m", "1.90m"},
     TankDimensions{"5.38m", "2.64m", "4.98m", "2.24m"}},
    {10, 12, "5", "12",
     {"5.62m", "2.88m", "5.22m", "2.48m"}, {"5.95m", "2.10m", "4.60m", "1.90m"},
     TankDimensions{"5.38m", "2.64m", "4.98m", "2.24m"}},
    {13, 16, "6", "16",
     {"7.12m", "3.38m", "6.72m", "2.98m"}, {"7.15m", "2.60m", "5.80m", "2.40m"},
     TankDimensions{"6.88m", "3.14m", "6.48m", "2.74m"}},
    {17, 20, "7", "20",
     {"7.12m", "3.88m", "6.72m", "3.48m"}, {"7.15m", "3.10m", "5.80m", "2.90m"},
     TankDimensions{"6.88m", "3.64m", "6.48m", "2.74m"}},
    {21, 25, "8", "25",
     {"7.12m", "3.88m", "6.72m", "3.48m"}, {"7.15m", "3.10m", "5.80m", "2.90m"},
     TankDimensions{"6.88m", "3.64m", "6.48m", "3.24m"}},
    {26, 30, "9", "30",
     {"7.12m", "3.88m", "6.72m", "3.48m"}, {"7.15m", "3.10m", "5.80m", "2.90m"},
     TankDimensions{"6.88m", "3.64m", "6.48m", "3.24m"}},
    {31, 40, "10", "40",
     {"8.52m", "3.88m", "8.12m", "3.48m"}, {"8.55m", "3.10m", "7.20m", "2.90m"},
     TankDimensions{"8.28m", "3.64m", "7.88m", "3.24m"}},
    {41, 50, "11", "50",
     {"10.12m", "3.88m", "9.72m", "3.48m"}, {"10.15m", "3.10m", "8.80m", "2.90m"},
     TankDimensions{"9.88m", "3.64m", "9.48m", "3.24m"}},
    {51, 75, "12", "75",
     {"13.32m", "3.88m", "12.92m", "3.48m"}, {"13.35m", "3.20m", "12.00m", "3.00m"},
     std::nullopt},
    {76, 100, "13", "100",
     {"14.52m", "4.64m", "14.12m", "3.98m"}, {"14.55m", "3.70m", "13.20m", "3.50m"},
     std::nullopt},
}};
// clang-format on

// The first size whose nominal volume is at least the whole volume, the largest above them all,
// with the dimensions for the structure and groundwater.
TankSelection selectTank(std::int32_t wholeVolume, bool groundwater, bool brick);

}  // namespace tarnvik
