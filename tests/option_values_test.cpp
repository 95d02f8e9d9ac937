/*
 * Checks how option values given as text are stored in a Building. A table of rows passes each
 * value through readOptionValue with a chosen Reading, then compares the refusal message and the
 * text typed into the option's box. Further tests cover the tick-word table, the choices of a tick
 * option, and the kind reported for an option built outside the table. The last tests cover file
 * names suggested from the building's name, including the sheet name that carries the window's
 * calculation date.
 */
#include "model/option_values.h"

#include "model/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnvik {
namespace {

// writtenAs is the spelling that opens a refusal message, so the same bad value is reported under
// "--total" or under the Chinese heading, as the row wrote it.
struct ReadCase {
    std::string name;
    std::string_view option;
    std::string value;
    std::string writtenAs;
    Reading reading;
    std::string typed;    // what the building types into the option's box, if it is one
    std::string refused;  // the refusal's message; empty when taken
};

class ReadingAValue : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingAValue, TakesWhatTheReadingAllows) {
    const ReadCase& c = GetParam();
    Building building;
    const auto refusal =
        readOptionValue(building, *findBuildingOption(c.option), c.value, c.writtenAs, c.reading);
    // A missing refusal maps to "", so rows that expect the value taken compare against their
    // empty refused field.
    EXPECT_EQ(refusal ? refusal->message : "", c.refused);
    // Rows with nothing typed (refusals, ticks, choices) skip the box check; otherwise exactly one
    // entry must have been typed, and its second member is the text.
    if (!c.typed.empty()) {
        ASSERT_EQ(building.typed.size(), 1u);
        EXPECT_EQ(building.typed[0].second, c.typed);
    }
}

constexpr auto strict = Reading::strict;
constexpr auto asTyped = Reading::asTyped;

// For example, "1,200" read strictly is typed as "1200", while asTyped keeps "1,200"; "12abc" is
// refused strictly but typed as given under asTyped; a quota longer than the 3-character box is
// refused under either reading.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadingAValue,
    testing::Values(
        ReadCase{"grouped_strict", optionName::total, "1,200", "--total", strict, "1200", ""},
        ReadCase{"grouped_as_typed", optionName::total, "1,200", "设计总人数", asTyped, "1,200",
                 ""},
        ReadCase{"full_width_strict", optionName::total, "８００", "--total", strict, "800", ""},
        ReadCase{"no_number_strict", optionName::total, "12abc", "设计总人数", strict, "",
                 "设计总人数：无效的值“12abc”，应为一个数，如 800、1,200 或 ８００"},
        ReadCase{"no_number_as_typed", optionName::total, "12abc", "设计总人数", asTyped, "12abc",
                 ""},
        ReadCase{"too_long_as_typed", optionName::quota, "1500", "污水定额", asTyped, "",
                 "污水定额：“1500”过长，输入框最多3个字符"},
        // A choice or a tick is read strictly either way, its refusal listing what it takes in
        // the language the option was written in.
        ReadCase{"tick_english", optionName::cover, "maybe", "--cover", asTyped, "",
                 "--cover：无效的值“maybe”，可选：yes、no、true、false、1、0"},
        ReadCase{"tick_chinese", optionName::cover, "也许", "覆土", strict, "",
                 "覆土：无效的值“也许”，可选：是、否、有、无"},
        ReadCase{"tick_word", optionName::groundwater, "Ｙ", "地下水", strict, "", ""},
        ReadCase{"class", optionName::buildingClass, "9", "--class", strict, "",
                 "--class：无效的值“9”，可选：1、2、3、4"},
        ReadCase{
            "class_chinese", optionName::buildingClass, "9", "建筑类型", strict, "",
            "建筑类型：无效的值“9”，可选：1 医院、疗养院、幼儿园；2 住宅、集体宿舍、招待所、旅馆；"
            "3 办公楼、教学楼、工业企业生活间；4 公共食堂、影剧院、体育场、其它公共场所(按座位记)"},
        // A column formatted 0.0: the number it is, where that fits the box; more is too long.
        ReadCase{"quota_formatted", optionName::quota, "200.0", "污水定额", strict, "200", ""},
        ReadCase{"quota_too_long", optionName::quota, "1500.0", "污水定额", strict, "",
                 "污水定额：“1500.0”过长，输入框最多3个字符"}),
    [](const auto& info) { return info.param.name; });

// The fourth class as most people write it, with 其他.
TEST(OptionValues, TheFourthClassWithTheCommonerCharacter) {
    // The class is given by its whole description rather than its number, and an empty result
    // means it was taken; the fourth class is stored as 3, counting from zero.
    Building building;
    EXPECT_FALSE(readOptionValue(building, *findBuildingOption(optionName::buildingClass),
                                 "公共食堂、影剧院、体育场、其他公共场所(按座位记)", "建筑类型",
                                 Reading::strict));
    EXPECT_EQ(building.buildingClass, 3);
}

TEST(OptionValues, EveryTickWordComesFromOneTable) {
    EXPECT_EQ(tickSynonyms(), "true/false、1/0、y/n、有/无");
    // The vehicle option offers exactly two choices, each pairing the English value with the
    // Chinese one.
    const auto choices = optionChoices(*findBuildingOption(optionName::vehicle));
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], (std::pair<std::string, std::string>{"yes", "是"}));
    EXPECT_EQ(choices[1], (std::pair<std::string, std::string>{"no", "否"}));
}

// An option made elsewhere than the table is known by the control it sets.
TEST(OptionValues, KindOfAnOptionOutsideTheTable) {
    // A copy of a table option still reports checkBox, while one built from only a name with empty
    // members reports label.
    const BuildingOption copy = *findBuildingOption(optionName::cover);
    EXPECT_EQ(optionKind(copy), ControlKind::checkBox);
    EXPECT_EQ(optionKind(BuildingOption{"note", {}, {}}), ControlKind::label);
}

struct FileNameCase {
    std::string building;
    std::string name;
};

class SuggestedFileName : public testing::TestWithParam<FileNameCase> {};

TEST_P(SuggestedFileName, HoldsNoCharacterAFileSystemRefuses) {
    ProjectInfo project;
    project.building = GetParam().building;
    EXPECT_EQ(suggestedCalculationFileName(project), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SuggestedFileName,
    testing::Values(FileNameCase{"", "计算.tarnvik"}, FileNameCase{" \u3000 ", "计算.tarnvik"},
                    FileNameCase{" 3号楼 ", "3号楼.tarnvik"},
                    FileNameCase{"A/B\\C:D*E?F\"G<H>I|J", "A-B-C-D-E-F-G-H-I-J.tarnvik"}));

TEST(SuggestedSheetFileName, FollowsTheBuilding) {
    WindowModel window;
    window.pressed("Command1");
    // The date is read back from the window, so the expected names don't depend on the day the
    // test runs.
    const std::string date = window.calculationDate();
    EXPECT_EQ(suggestedSheetFileName(window), "化粪池计算书-" + date + ".pdf");
    ProjectInfo project;
    project.building = " 3/4号楼 ";
    window.setProject(project);
    // The building's name is trimmed, its slash is replaced, and it sits between the fixed prefix
    // and the date.
    EXPECT_EQ(suggestedSheetFileName(window), "化粪池计算书-3-4号楼-" + date + ".pdf");
}

}  // namespace
}  // namespace tarnvik
