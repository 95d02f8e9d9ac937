/*
 * Pins the behaviour of the number reading, writing, rounding and arithmetic helpers with
 * table-driven cases compared exactly. parseLeadingNumber reads as much number as a text begins
 * with, never fails, and clamps values beyond the double range to plus or minus the largest real
 * or to 0. parseStrictNumber must read the whole text as one number and otherwise gives nothing,
 * and plainNumberText gives the number's text normalised or nothing. numberToText writes at most
 * 15 significant digits, the rounding helpers send halves to the even neighbour, and the
 * arithmetic helpers give nothing on overflow, division by zero or an undefined result.
 */
#include "engine/numeric_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tarnvik {
namespace {

// The value a reading clamps to beyond the double range, as with 1E+400, and also what
// numberToText must write as -1.79769313486232E+308 for its negative.
constexpr double largest = std::numeric_limits<double>::max();

struct ReadCase {
    std::string text;
    // Compared with EXPECT_EQ, so the reading must give exactly this double, with no tolerance.
    double expected;
};

class ParseLeadingNumber : public testing::TestWithParam<ReadCase> {};

// Full-width digits, signs and the ideographic space read like their ASCII forms, and a byte
// sequence cut short after digits ends the number at those digits. Around 2^53 = 9007199254740992,
// doubles are 2 apart: 9007199254740993 lies halfway to ...994 and goes to the even ...992, while
// ...995 lies halfway between ...994 and ...996 and goes to ...996.
TEST_P(ParseLeadingNumber, ReadsTheLongestLeadingNumber) {
    EXPECT_EQ(parseLeadingNumber(GetParam().text), GetParam().expected) << GetParam().text;
}

// Blanks inside a number are skipped, so "1 500" reads 1500 and "\t- 4\n2 " reads -42. Reading
// stops where the text can no longer continue a number: "1.2.3" gives 1.2, and "12e+x" gives 12
// because an exponent with no digits is dropped. Magnitudes beyond the range clamp, and 1E-400
// underflows to 0. Grouped thousands must have exactly three digits in each group, so "1,20" and
// "1,2000" stop at 1 and "1234,567" stops at 1234.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseLeadingNumber,
    testing::Values(ReadCase{"  12.5abc", 12.5}, ReadCase{"1 500", 1500}, ReadCase{"-3e2x", -300},
                    ReadCase{"", 0}, ReadCase{"abc", 0}, ReadCase{"-", 0}, ReadCase{".", 0},
                    ReadCase{"+-+-", 0}, ReadCase{"376.5", 376.5}, ReadCase{".5", 0.5},
                    ReadCase{"5.", 5}, ReadCase{"1.2.3", 1.2}, ReadCase{"\t- 4\n2 ", -42},
                    ReadCase{"12e", 12}, ReadCase{"12e+x", 12}, ReadCase{"1 e 1 2", 1e12},
                    ReadCase{"0.1", 0.1}, ReadCase{"2000abc", 2000}, ReadCase{"1E+400", largest},
                    ReadCase{"-1E+400", -largest}, ReadCase{"0.0001e+312", 1e308},
                    ReadCase{"1E-400", 0}, ReadCase{"4.9e-324", 4.9e-324}));

// What a Chinese input method types in full-width mode reads as its ASCII counterpart.
INSTANTIATE_TEST_SUITE_P(FullWidth, ParseLeadingNumber,
                         testing::Values(ReadCase{"８００", 800}, ReadCase{"１．５人", 1.5},
                                         ReadCase{"－３ｅ２", -300}, ReadCase{"\u3000１５０", 150},
                                         ReadCase{"１\u3000５００", 1500},
                                         ReadCase{"８\xEF\xBC", 8},
                                         ReadCase{"\xEF\xBC\x91\xEF\xBC", 1}));

// Thousands grouped by commas, as spreadsheets and people write them: a whole part of one to three
// digits, then groups of a comma and exactly three digits, then neither a digit nor a comma. Any
// other comma ends the number where a lenient reading stops.
INSTANTIATE_TEST_SUITE_P(GroupedThousands, ParseLeadingNumber,
                         testing::Values(ReadCase{"1,500", 1500}, ReadCase{"12,345.5", 12345.5},
                                         ReadCase{"-1,200,000人", -1200000},
                                         ReadCase{" 1,200e3", 1200000}, ReadCase{"12，500", 12500},
                                         ReadCase{"１，２００", 1200}, ReadCase{"1,20", 1},
                                         ReadCase{"1,2000", 1}, ReadCase{"1234,567", 1234},
                                         ReadCase{"1,200,", 1}, ReadCase{",200", 0},
                                         ReadCase{"1,200.5,3", 1200.5}));

// Around the edges of reading by one exact operation: a significand up to 2^53 and a power of ten
// up to 10^22; beyond them the general reader takes over, with the same correctly rounded result.
INSTANTIATE_TEST_SUITE_P(ExactReadingEdges, ParseLeadingNumber,
                         testing::Values(ReadCase{"9007199254740992", 9007199254740992.0},
                                         ReadCase{"9007199254740993", 9007199254740992.0},
                                         ReadCase{"9007199254740995", 9007199254740996.0},
                                         ReadCase{"1e22", 1e22}, ReadCase{"1e23", 1e23},
                                         ReadCase{"1.5e-22", 1.5e-22}, ReadCase{"1e-23", 1e-23},
                                         ReadCase{"1234567890123456789", 1234567890123456789.0},
                                         ReadCase{"12345678901234567891", 12345678901234567891.0},
                                         ReadCase{"0.000000000000000000000000123", 1.23e-25},
                                         ReadCase{"00000000000000000000000000001.5", 1.5},
                                         ReadCase{"12345678.87654321", 12345678.87654321},
                                         ReadCase{"1 2345678 9", 123456789},
                                         ReadCase{"-0.0", -0.0}));

TEST(ParseLeadingNumberBadInput, HugeTextsGiveAClearResult) {
    // Ten thousand nines clamp to the largest real, and an exponent of ten thousand digits clamps
    // up or down the same way, so huge texts never fail.
    EXPECT_EQ(parseLeadingNumber(std::string(10'000, '9')), largest);
    EXPECT_EQ(parseLeadingNumber("0." + std::string(10'000, '0') + "1"), 0.0);
    EXPECT_EQ(parseLeadingNumber("1e" + std::string(9'999, '9')), largest);
    EXPECT_EQ(parseLeadingNumber("1e-" + std::string(9'999, '9')), 0.0);
    // Ten thousand minus signs hold no digit and read as 0, like a lone "-".
    EXPECT_EQ(parseLeadingNumber(std::string(10'000, '-')), 0.0);
    // Many digits must still round correctly: just above the halfway point between two reals.
    EXPECT_EQ(parseLeadingNumber("9007199254740993" + std::string(5'000, '0') + "1e-5001"),
              9007199254740994.0);
}

class ParseStrictNumber : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseStrictNumber, ReadsAWholeNumber) {
    const auto value = parseStrictNumber(GetParam().text);
    ASSERT_TRUE(value.has_value()) << GetParam().text;
    EXPECT_EQ(*value, GetParam().expected) << GetParam().text;
}

// Strict reading allows surrounding blanks, full-width forms and exact grouping, as leading
// reading does. It takes -1.79769313486232E+308, the text numberToText writes for the negated
// largest real, back as that real, and underflow such as 1e-400 gives 0 rather than a failure.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseStrictNumber,
    testing::Values(ReadCase{" 105 ", 105}, ReadCase{"1e3", 1000}, ReadCase{"0.95", 0.95},
                    ReadCase{"+.5", 0.5}, ReadCase{"5.", 5}, ReadCase{"-0", 0},
                    ReadCase{"1.7976931348623157E+308", largest},
                    // the largest real as written back by numberToText
                    ReadCase{"-1.79769313486232E+308", -largest}, ReadCase{"1e-400", 0},
                    ReadCase{"８００", 800}, ReadCase{"\u3000－１．５\u3000", -1.5},
                    ReadCase{"１Ｅ３", 1000}, ReadCase{"1,500", 1500},
                    ReadCase{" 12,345.5 ", 12345.5}, ReadCase{"１，５００", 1500}));

class ParseStrictNumberFails : public testing::TestWithParam<std::string> {};

TEST_P(ParseStrictNumberFails, OnAnythingButANumber) {
    EXPECT_FALSE(parseStrictNumber(GetParam()).has_value()) << GetParam();
}

// Anything left over fails, so "1 500" and "12abc" fail here though leading reading gives 1500 and
// 12. Overflow fails too: 1E+400, 1.797693134862321E+308, 1.8E+308 and ten thousand nines, as do
// inf, nan and hexadecimal.
INSTANTIATE_TEST_SUITE_P(Texts, ParseStrictNumberFails,
                         testing::Values("", "   ", "abc", "12abc", "1 500", "1,20", "1,2000",
                                         "1,200abc", "1,200,", "-", ".", "1e", "1e+", "e5", "1.2.3",
                                         "--1", "1E+400", "-1E+400", "1.797693134862321E+308",
                                         "1.8E+308", "inf", "nan", "0x10", "１２ａ",
                                         std::string(10'000, '9'), "1e" + std::string(9'999, '9')));

struct PlainCase {
    std::string text;
    // An empty optional means the text must be refused as a number.
    std::optional<std::string> plain;  // nothing: refused
};

class PlainNumberText : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainNumberText, ReadsANumberAsWrittenInACellAsAWhole) {
    EXPECT_EQ(plainNumberText(GetParam().text), GetParam().plain) << GetParam().text;
}

// Grouping commas and surrounding blanks are removed and full-width characters become ASCII, and
// the rest is kept as written: " 1,200e3 " gives "1200e3" and ".5" stays ".5". Any comma outside
// exact grouping, a text that is not wholly a number, and a value beyond the double range such as
// 1E+400 give nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainNumberText,
    testing::Values(PlainCase{"1,200", "1200"}, PlainCase{"12,345.5", "12345.5"},
                    PlainCase{"-1,234,567", "-1234567"}, PlainCase{" 1,200e3 ", "1200e3"},
                    PlainCase{"  ８００\u3000", "800"}, PlainCase{"１，２００", "1200"},
                    PlainCase{"１．５", "1.5"}, PlainCase{"150", "150"}, PlainCase{".5", ".5"},
                    PlainCase{"1,20", std::nullopt}, PlainCase{",200", std::nullopt},
                    PlainCase{"1,2000", std::nullopt}, PlainCase{"1200,5", std::nullopt},
                    PlainCase{"1234,567", std::nullopt}, PlainCase{"1,,200", std::nullopt},
                    PlainCase{"1,200,", std::nullopt}, PlainCase{"1,200.5,3", std::nullopt},
                    PlainCase{"1.5,000", std::nullopt}, PlainCase{"abc", std::nullopt},
                    PlainCase{"12abc", std::nullopt}, PlainCase{"0x10", std::nullopt},
                    PlainCase{"1 500", std::nullopt}, PlainCase{"", std::nullopt},
                    PlainCase{"  ", std::nullopt}, PlainCase{"1E+400", std::nullopt},
                    PlainCase{"inf", std::nullopt}, PlainCase{"nan", std::nullopt}));

struct WriteCase {
    double value;
    std::string expected;
};

class NumberToText : public testing::TestWithParam<WriteCase> {};

TEST_P(NumberToText, WritesAtMostFifteenSignificantDigits) {
    EXPECT_EQ(numberToText(GetParam().value), GetParam().expected);
}

// Fixed notation is used from 0.0001 up to just below 1E+15 and exponent form outside that range,
// with a sign and at least two exponent digits: 0.00001 gives 1E-05 and 1e14 is written whole.
// Rounding to 15 digits can carry into the next power: 999999999999999.5 gives 1E+15. Trailing
// zeros are dropped, so 16.850400000000008 gives 16.8504, and -0.0 is written 0.
INSTANTIATE_TEST_SUITE_P(
    Reals, NumberToText,
    testing::Values(WriteCase{105, "105"}, WriteCase{33 * 0.7, "23.1"}, WriteCase{0.1 + 0.2, "0.3"},
                    WriteCase{1.0 / 3, "0.333333333333333"},
                    WriteCase{2.0 / 3, "0.666666666666667"}, WriteCase{-0.5, "-0.5"},
                    WriteCase{-0.0, "0"}, WriteCase{0.0001, "0.0001"}, WriteCase{0.00001, "1E-05"},
                    WriteCase{7e-6, "7E-06"}, WriteCase{123456789012345, "123456789012345"},
                    WriteCase{1234567890123456, "1.23456789012346E+15"}, WriteCase{1e15, "1E+15"},
                    WriteCase{999999999999999.5, "1E+15"}, WriteCase{1.5e300, "1.5E+300"},
                    WriteCase{-largest, "-1.79769313486232E+308"},
                    WriteCase{4.9e-324, "4.94065645841247E-324"},
                    WriteCase{617.1412800000005, "617.141280000001"},
                    WriteCase{16.850400000000008, "16.8504"}, WriteCase{100, "100"},
                    WriteCase{1e14, "100000000000000"}, WriteCase{0.000123, "0.000123"}));

// The exact binary value halfway between two 15-digit texts goes to the even one; reals on both
// sides of 1E-13 and 1E+15, where the writing changes its way of working, round alike.
INSTANTIATE_TEST_SUITE_P(ExactHalvesAndRangeEnds, NumberToText,
                         testing::Values(WriteCase{1000000000000005, "1E+15"},
                                         WriteCase{1000000000000015, "1.00000000000002E+15"},
                                         WriteCase{123456789012345.5, "123456789012346"},
                                         WriteCase{123456789012344.5, "123456789012344"},
                                         WriteCase{12345678901234.25, "12345678901234.2"},
                                         WriteCase{12345678901234.75, "12345678901234.8"},
                                         WriteCase{-1234567890123.125, "-1234567890123.12"},
                                         WriteCase{999999999999999.4, "999999999999999"},
                                         WriteCase{1.00000000000001e15, "1.00000000000001E+15"},
                                         WriteCase{1e-13, "1E-13"},
                                         WriteCase{9.99999999999999e-14, "9.99999999999999E-14"},
                                         WriteCase{9.999999999999995e-14, "1E-13"},
                                         WriteCase{2.2250738585072014e-308,
                                                   "2.2250738585072E-308"}));

TEST(NumberToTextNoValue, IsEmpty) {
    // No value, infinity and NaN all give empty text, never a word or a sign.
    EXPECT_EQ(numberToText(std::nullopt), "");
    EXPECT_EQ(numberToText(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(numberToText(std::numeric_limits<double>::quiet_NaN()), "");
}

struct RoundCase {
    double value;
    double expected;
    std::string shown;
};

class RoundDecimals : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundDecimals, ToThreePlacesHalvesToEven) {
    // Three places with halves to even: 1.0625 is exactly representable and halfway, so it gives
    // 1.062, while 1.1875 gives 1.188. The volume 16.850400000000008 gives 16.85, and a value as
    // large as 1.6048e299 comes back unchanged.
    const double rounded = roundDecimals(GetParam().value, 3);
    EXPECT_EQ(rounded, GetParam().expected);
    EXPECT_EQ(numberToText(rounded), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Reals, RoundDecimals,
                         testing::Values(RoundCase{16.850400000000008, 16.85, "16.85"},
                                         RoundCase{33.700800000000015, 33.701, "33.701"},
                                         RoundCase{1.0625, 1.062, "1.062"},
                                         RoundCase{1.1875, 1.188, "1.188"},
                                         RoundCase{-1.0625, -1.062, "-1.062"},
                                         RoundCase{0.0004, 0, "0"},
                                         RoundCase{1.6048e299, 1.6048e299, "1.6048E+299"}));

// No value rounds to 0 rather than failing.
TEST(RoundDecimalsNoValue, IsZero) { EXPECT_EQ(roundDecimals(std::nullopt, 3), 0.0); }

TEST(RoundToWhole, HalvesGoToTheEvenNeighbour) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 0.49999999999999994 must
    // give 0: adding 0.5 in doubles would already make 1. The ends of the 32-bit range are reached
    // exactly, -2147483648.5 going to the even -2147483648.
    const std::pair<double, std::int32_t> cases[] = {{16.8504, 17},
                                                     {2.5, 2},
                                                     {3.5, 4},
                                                     {-2.5, -2},
                                                     {100.5, 100},
                                                     {101.5, 102},
                                                     {0.49999999999999994, 0},
                                                     {2147483647.4, 2147483647},
                                                     {-2147483648.5, -2147483648}};
    for (const auto& [value, whole] : cases) EXPECT_EQ(roundToWhole(value), whole) << value;
}

TEST(RoundToWhole, FailsOutsideThe32BitRange) {
    // 2147483647.5 fails because its even neighbour, 2147483648, lies outside the 32-bit range, as
    // do -2147483649, 1e300, infinity and NaN.
    for (double value :
         {2147483647.5, -2147483649.0, 1e300, std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(roundToWhole(value).has_value()) << value;
}

TEST(RoundToWhole, WorksOnTheVolumeAsItsTextReadsBack) {
    // 376.5000000000002 would round to 377, but its text reads back as exactly 376.5, which rounds
    // to the even 376.
    const std::string text = numberToText(376.5000000000002);
    EXPECT_EQ(text, "376.5");
    EXPECT_EQ(roundToWhole(parseLeadingNumber(text)), 376);
}

TEST(Arithmetic, FailsOnOverflowDivisionByZeroAndUndefinedResults) {
    EXPECT_FALSE(multiply(largest, 2).has_value());
    EXPECT_FALSE(add(largest, largest).has_value());
    EXPECT_FALSE(subtract(-largest, largest).has_value());
    EXPECT_FALSE(divide(1, 0).has_value());
    EXPECT_FALSE(divide(0, 0).has_value());
    // Dividing by negative zero fails just as dividing by zero does.
    EXPECT_FALSE(divide(1, -0.0).has_value());
    EXPECT_EQ(multiply(1e-300, 1e-300), 0.0);  // underflow is not a failure
    // The result is the plain double difference with its binary error kept, 0.050000000000000044,
    // not a decimal 0.05.
    EXPECT_EQ(subtract(1, 0.95), 0.050000000000000044);
    EXPECT_EQ(subtract(1, 0.9), 0.09999999999999998);
}

}  // namespace
}  // namespace tarnvik
