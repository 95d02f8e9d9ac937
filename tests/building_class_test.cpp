/*
 * Checks the two rules that turn the building class and total persons into actual users.
 * deriveActualUsers reads the total text and returns the class's share of it as text. The cases
 * show shares of 1, 0.7, 0.4 and 0.1 for indices 0 to 3. isTotalPersonsRefused marks totals from
 * 2000 on as refused.
 */
#include "engine/building_class.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnvik {
namespace {

struct DeriveCase {
    int classIndex;
    std::string total;
    std::string users;
};

class DeriveActualUsers : public testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveActualUsers, TakesTheClassShareOfTheTotal) {
    const DeriveCase& c = GetParam();
    EXPECT_EQ(deriveActualUsers(c.classIndex, c.total), c.users);
}

// Index 0 hands the text back untouched, even empty or unreadable. Other classes read the leading
// number and scale it, and read nothing as 0: "12abc" at 0.7 gives 8.4, and "1999.99" gives
// 1399.993. Out-of-range indices take index 3's share.
INSTANTIATE_TEST_SUITE_P(Classes, DeriveActualUsers,
                         testing::Values(DeriveCase{0, "150", "150"}, DeriveCase{1, "150", "105"},
                                         DeriveCase{2, "150", "60"}, DeriveCase{3, "150", "15"},
                                         DeriveCase{1, "", "0"}, DeriveCase{0, "", ""},
                                         DeriveCase{1, "abc", "0"}, DeriveCase{0, " abc", " abc"},
                                         DeriveCase{1, "12abc", "8.4"}, DeriveCase{3, "3", "0.3"},
                                         DeriveCase{1, "1999.99", "1399.993"},
                                         DeriveCase{1, "-10", "-7"}, DeriveCase{1, "5000", "3500"},
                                         // An index outside the list counts as a public venue.
                                         DeriveCase{7, "150", "15"}, DeriveCase{-1, "150", "15"}));

TEST(IsTotalPersonsRefused, FromTwoThousandOn) {
    EXPECT_FALSE(isTotalPersonsRefused("1999.99"));
    EXPECT_TRUE(isTotalPersonsRefused("2000"));
    EXPECT_TRUE(isTotalPersonsRefused("2000abc"));
    EXPECT_FALSE(isTotalPersonsRefused(""));
    // An exponent past the range of a double still counts as a total that is too large.
    EXPECT_TRUE(isTotalPersonsRefused("1E+400"));
}

}  // namespace
}  // namespace tarnvik
