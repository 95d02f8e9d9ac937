#include "engine/design_volume.h"
#include "engine/numeric_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tarnvik {
namespace {

DesignInputs inputsFor(std::string users, std::string quota, bool combined, int hours, int days) {
    DesignInputs inputs;
    inputs.totalPersonsText = "150";
    inputs.actualUsersText = std::move(users);
    inputs.sewageQuotaText = std::move(quota);
    inputs.combinedDischarge = combined;
    inputs.retentionHours = hours;
    inputs.cleaningDays = days;
    return inputs;
}

struct VolumeCase {
    std::string users;
    std::string quota;
    bool combined;
    int hours;
    int days;
    double volume;
    std::string caption;
    std::int32_t wholeVolume;
};

class ComputeDesignVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(ComputeDesignVolume, GivesTheVolumeItsCaptionAndItsWholeNumber) {
    const VolumeCase& c = GetParam();
    const auto stage =
        computeDesignVolume(inputsFor(c.users, c.quota, c.combined, c.hours, c.days));
    const auto* design = std::get_if<DesignVolume>(&stage);
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(design->volume.has_value());
    EXPECT_EQ(*design->volume, c.volume);  // to the last bit: no constant may be folded
    EXPECT_EQ(volumeCaption(*design), c.caption);
    EXPECT_EQ(design->wholeVolume, c.wholeVolume);
}

// The sheet shows Vw and Vn: they must be the very reals whose sum the window shows as V.
TEST_P(ComputeDesignVolume, TermsAddUpToTheVolume) {
    const VolumeCase& c = GetParam();
    const auto inputs = inputsFor(c.users, c.quota, c.combined, c.hours, c.days);
    const auto stage = computeDesignVolume(inputs);
    const auto* design = std::get_if<DesignVolume>(&stage);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(add(design->sewageTerm, design->sludgeTerm), c.volume);
    const auto terms = volumeTerms(inputs);
    ASSERT_TRUE(terms.has_value());
    EXPECT_EQ(terms->sewage, design->sewageTerm);
    EXPECT_EQ(terms->sludge, design->sludgeTerm);
    EXPECT_EQ(terms->volume, c.volume);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, ComputeDesignVolume,
    testing::Values(
        VolumeCase{"105", "200", true, 12, 180, 16.850400000000008, "16.85", 17},
        VolumeCase{"150", "200", true, 12, 90, 19.536000000000005, "19.536", 20},
        VolumeCase{"150", "999", false, 12, 90, 4.467000000000002, "4.467", 4},
        VolumeCase{"150", "200", false, 36, 360, 15.993000000000011, "15.993", 16},
        VolumeCase{"105", "200", true, 24, 360, 33.700800000000015, "33.701", 34},
        VolumeCase{"70", "200", true, 36, 360, 29.46720000000001, "29.467", 29},
        VolumeCase{"1", "200", true, 12, 90, 0.13024000000000005, "0.13", 0},
        VolumeCase{"20", "150", true, 12, 90, 2.104800000000001, "2.105", 2},
        VolumeCase{"1000", "200", true, 12, 90, 130.24000000000004, "130.24", 130},
        // "376.5" is an exact half and goes to the even 376; the raw real would give 377.
        VolumeCase{"1562.5", "120", true, 24, 360, 376.5000000000002, "376.5", 376},
        VolumeCase{"1562.5", "200", true, 12, 90, 203.50000000000006, "203.5", 204},
        VolumeCase{"105", "abc", false, 12, 90, 3.126900000000002, "3.127", 3},
        // Too large for a whole number: held at the top of the range, so it still counts as huge.
        VolumeCase{"1E+12", "200", true, 12, 180, 160480000000.00006, "160480000000",
                   std::numeric_limits<std::int32_t>::max()}));

struct StopCase {
    std::string total;
    std::string quota;
    std::string users;
    bool combined;
    std::optional<Notice> notice;  // nothing: a silent stop
};

class ComputeDesignVolumeStops : public testing::TestWithParam<StopCase> {};

TEST_P(ComputeDesignVolumeStops, BeforeAnyVolumeIsShown) {
    const StopCase& c = GetParam();
    DesignInputs inputs = inputsFor(c.users, c.quota, c.combined, 12, 180);
    inputs.totalPersonsText = c.total;
    const auto stage = computeDesignVolume(inputs);
    if (!c.notice) {
        EXPECT_TRUE(std::holds_alternative<SilentStop>(stage));
        return;
    }
    const auto* notice = std::get_if<Notice>(&stage);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->code, c.notice->code);
    EXPECT_EQ(notice->message, c.notice->message);
    EXPECT_EQ(notice->focus, c.notice->focus);
}

const Notice quotaMissing{noticeCode::quotaMissing, noticeText::quotaMissing,
                          InputField::sewageQuota};
const Notice quotaInvalid{noticeCode::quotaInvalid, noticeText::quotaInvalid,
                          InputField::sewageQuota};
const Notice usersInvalid{noticeCode::actualUsersInvalid, noticeText::actualUsersInvalid,
                          InputField::actualUsers};
const Notice totalInvalid{noticeCode::totalPersonsInvalid, noticeText::totalPersonsInvalid,
                          InputField::totalPersons};

INSTANTIATE_TEST_SUITE_P(Inputs, ComputeDesignVolumeStops,
                         testing::Values(
                             // An empty total stops everything, even with the quota empty too.
                             StopCase{"", "", "105", true, std::nullopt},
                             StopCase{"", "200", "abc", true, std::nullopt},
                             // An empty quota is asked for under either discharge mode.
                             StopCase{"150", "", "105", true, quotaMissing},
                             StopCase{"150", "", "105", false, quotaMissing},
                             StopCase{"   ", "", "105", true, quotaMissing},
                             // The users are checked before the quota; negative counts are refused.
                             StopCase{"150", "abc", "", true, usersInvalid},
                             StopCase{"150", "200", "abc", true, usersInvalid},
                             StopCase{"150", "200", "12abc", true, usersInvalid},
                             StopCase{"150", "200", " ", true, usersInvalid},
                             StopCase{"150", "200", "-105", true, usersInvalid},
                             StopCase{"150", "200", "0", true, usersInvalid},
                             StopCase{"150", "200", "-0", true, usersInvalid},
                             // After the two early exits, a total that is no number as a whole,
                             // or no one, never sizes a tank: it is refused before the users.
                             StopCase{"abc", "200", "-1", false, totalInvalid},
                             StopCase{" ", "200", "105", true, totalInvalid},
                             StopCase{"0", "200", "105", true, totalInvalid},
                             StopCase{"-5", "200", "105", true, totalInvalid},
                             StopCase{"12abc", "200", "105", true, totalInvalid},
                             StopCase{"1,20", "200", "105", true, totalInvalid},
                             StopCase{"800人", "200", "105", true, totalInvalid},
                             // The quota only counts under combined discharge.
                             StopCase{"150", "abc", "105", true, quotaInvalid},
                             StopCase{"150", " ", "105", true, quotaInvalid},
                             StopCase{"150", "-20", "105", true, quotaInvalid},
                             // A formula that overflows refuses the users that made it overflow.
                             StopCase{"150", "200", "1E+306", true, usersInvalid},
                             StopCase{"150", "200", "1E+400", true, usersInvalid}));

TEST(ComputeDesignVolume, TotalsWrittenAsPeopleWriteThemAreTaken) {
    for (const char* total : {"1,200", " ８００ ", "12,345.5", "0.5"}) {
        DesignInputs inputs = inputsFor("105", "200", true, 12, 180);
        inputs.totalPersonsText = total;
        EXPECT_TRUE(std::holds_alternative<DesignVolume>(computeDesignVolume(inputs))) << total;
    }
}

}  // namespace
}  // namespace tarnvik
