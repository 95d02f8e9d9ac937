/*
 * Tests the window's state model and the static controls table it draws on. Each test builds a
 * WindowModel, feeds it the events a user would cause (typing, choosing a class or option, setting
 * a check box, focusing, pressing Enter or a command) and reads back per-control state, focus, tab
 * stops and the Reaction each event returns. The helpers shown and checkedAmong filter a name list
 * by visibility or checked state, keeping its order. Parameterised suites tabulate the cases for
 * deriving users, refused totals, Enter, the structure group, Calculate, refused calculations and
 * whether the calculation sheet is current.
 */
#include "model/window_model.h"

#include "sheet/calculation_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

using Names = std::vector<std::string_view>;

// The report the default inputs produce (105 users, giving a 20 m3 tank). It is shown by the
// catalogue case and left in place by every refused calculation.
const std::string startReport =
    "选择化粪池的有效容积为：20m3\n化粪池的型号为:Z7-20SQF\n标准图集:02S701\n外形尺寸:\n"
    "化粪池底板的长(L):7.12m\n宽(B):3.88m\n化粪池池身的长(L3):6.72m\n宽(B3):3.48m";

// The result keeps the order of names, so comparing it with a Names literal is order-sensitive.
Names shown(const WindowModel& window, const Names& names) {
    Names visible;
    for (std::string_view name : names)
        if (window.state(name).visible) visible.push_back(name);
    return visible;
}

Names checkedAmong(const WindowModel& window, const Names& names) {
    Names checked;
    for (std::string_view name : names)
        if (window.state(name).checked) checked.push_back(name);
    return checked;
}

// Each name is unique, each container exists and is a frame, and each label reference names a
// label. Each option group must start with exactly one button that is both checked and visible; a
// checked hidden button does not count.
TEST(ControlsTable, EachContainerIsAFrameAndEachGroupStartsWithOneSelection) {
    std::set<std::string_view> names;
    std::map<std::string_view, int> selectedPerGroup;
    for (const Control& control : controls()) {
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        if (!control.container.empty()) {
            const Control* container = findControl(control.container);
            ASSERT_NE(container, nullptr) << control.name;
            EXPECT_EQ(container->kind, ControlKind::frame) << control.name;
        }
        if (control.kind == ControlKind::optionButton)
            selectedPerGroup[control.container] += control.checked && control.visible;
        for (std::string_view label : {control.labelledBy, control.describedBy})
            if (!label.empty()) {
                EXPECT_EQ(findControl(label)->kind, ControlKind::label);
            }
    }
    // 36 distinct control names.
    EXPECT_EQ(names.size(), 36u);
    EXPECT_EQ(selectedPerGroup, (std::map<std::string_view, int>{
                                    {"Frame2", 1}, {"Frame3", 1}, {"Frame4", 1}, {"Frame5", 1}}));
    // The low inlet takes the place of the concrete button; the report, that of the formula.
    const auto rect = [](std::string_view name) {
        const Control& c = *findControl(name);
        return std::vector{c.left, c.top, c.width};
    };
    // Only left, top and width are compared, so two controls sharing a place may differ in height.
    EXPECT_EQ(rect("Option11"), rect("Option6"));
    EXPECT_EQ(rect("Text4"), rect("Label8"));
}

// The fixed index windows prove that each frame is directly followed by its own option buttons.
TEST(ControlsTable, DocumentOrderPutsEachGroupInsideItsFrame) {
    Names order;
    for (const Control* control : documentOrder()) order.push_back(control->name);
    ASSERT_EQ(order.size(), controls().size());
    const Names frame2{order.begin() + 10, order.begin() + 14};
    EXPECT_EQ(frame2, (Names{"Frame2", "Option1", "Option2", "Option12"}));
    const Names frame4{order.begin() + 18, order.begin() + 23};
    EXPECT_EQ(frame4, (Names{"Frame4", "Option6", "Option7", "Option10", "Option11"}));
    EXPECT_EQ(order.back(), "Command2");
}

// Twelve lines means eleven newlines. The caption must hold neither an empty line nor a carriage
// return.
TEST(ControlsTable, FormulaShowsTwelveLinesWithoutAnEmptyOne) {
    const std::string lines = displayLines(formulaCaption());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 11);
    EXPECT_EQ(lines.find("\n\n"), std::string::npos);
    EXPECT_EQ(lines.find('\r'), std::string::npos);
    EXPECT_TRUE(lines.ends_with("\nm―清掏污泥后遗留的熟污泥量容积系数，取1.2。"));
}

// Only platform family 1 gets the wider spacing.
TEST(WindowTitle, FollowsThePlatformFamily) {
    const std::string credit = "[建筑化粪池有效容积计算及标准池选型]";
    // Family 1 pads the title with 28 spaces; families 0, 2 and 3 pad with 19.
    EXPECT_EQ(windowTitle(1), "Tarnvik选型" + std::string(28, ' ') + credit);
    for (int id : {0, 2, 3})
        EXPECT_EQ(windowTitle(id), "Tarnvik选型" + std::string(19, ' ') + credit) << id;
}

// Default model: total 150, class entry 1, so users 105 (150 × 0.7), quota 200, focus in the total
// box, and the report and inlet controls hidden.
TEST(WindowModelStart, ShowsTheDefaultDesign) {
    const WindowModel window;
    EXPECT_EQ(window.title(),
              "Tarnvik选型" + std::string(19, ' ') + "[建筑化粪池有效容积计算及标准池选型]");
    EXPECT_EQ(WindowModel(1).title(),
              "Tarnvik选型" + std::string(28, ' ') + "[建筑化粪池有效容积计算及标准池选型]");
    EXPECT_EQ(window.state("Text2").text, "150");
    EXPECT_EQ(window.state("Text3").text, "105");
    EXPECT_EQ(window.state("Text1").text, "200");
    EXPECT_EQ(window.buildingClass(), 1);
    EXPECT_EQ(window.state("Combo1").text, "住宅、集体宿舍、招待所、旅馆");
    EXPECT_EQ(window.totalPersonsTooltip(), "");
    EXPECT_EQ(window.focused(), "Text2");
    EXPECT_EQ(window.state("Label8").text, displayLines(formulaCaption()));
    const Names hidden{"Text4", "Label6", "Label7", "Label9", "Option10", "Option11"};
    EXPECT_EQ(shown(window, hidden), Names{});
    // Of each option group, only the selected button is a Tab stop: Option1, Option4, Option7 and
    // Option8.
    EXPECT_EQ(window.tabStops(),
              (Names{"Text2", "Combo1", "Text1", "Text3", "Option1", "Option4", "Option7",
                     "Option8", "Check1", "Check2", "Check3", "Command1", "Command2"}));
}

// A total typed into Text2, the class entry chosen, and the users text expected in Text3.
struct DeriveCase {
    std::string total;
    int entry;
    std::string users;
};

class ChoosingAClass : public testing::TestWithParam<DeriveCase> {};

// Choosing a class re-derives Text3 from the total already typed without raising a notice. Text2
// keeps its text exactly as typed.
TEST_P(ChoosingAClass, DerivesTheUsers) {
    const DeriveCase& c = GetParam();
    WindowModel window;
    window.textEdited("Text2", c.total);
    EXPECT_TRUE(window.buildingClassChosen(c.entry).notice.empty());
    EXPECT_EQ(window.state("Combo1").text, buildingClassNames[static_cast<std::size_t>(c.entry)]);
    EXPECT_EQ(window.state("Text3").text, c.users);
    EXPECT_EQ(window.state("Text2").text, c.total);
}

// Entries 1, 2 and 3 multiply the total by 0.7, 0.4 and 0.1 (150 gives 105, 60, 15). Entry 0
// copies the text as it stands, even "abc" or "". The leading number is read: "12abc" gives 12 ×
// 0.7 = 8.4, and no number gives 0. Full-width digits, the ideographic space and the full-width
// point are read as ASCII, so "８００" gives 560. A comma counts only as a thousands separator:
// "1,20" reads 1 and gives 0.7.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChoosingAClass,
    testing::Values(DeriveCase{"150", 0, "150"}, DeriveCase{"150", 1, "105"},
                    DeriveCase{"150", 2, "60"}, DeriveCase{"150", 3, "15"}, DeriveCase{"", 1, "0"},
                    DeriveCase{"", 3, "0"}, DeriveCase{"", 0, ""}, DeriveCase{"abc", 1, "0"},
                    DeriveCase{"abc", 0, "abc"}, DeriveCase{"12abc", 1, "8.4"},
                    DeriveCase{"3", 3, "0.3"}, DeriveCase{"1999.99", 1, "1399.993"},
                    DeriveCase{"-10", 1, "-7"}, DeriveCase{"  ", 1, "0"},
                    // Full-width digits read as a Chinese input method
                    // types them; the box keeps them as typed.
                    DeriveCase{"８００", 1, "560"}, DeriveCase{"\u3000１．５", 2, "0.6"},
                    DeriveCase{"１，２００", 1, "840"},
                    // Grouped thousands, as a spreadsheet writes them; a comma of no grouping
                    // ends the number.
                    DeriveCase{"1,200", 1, "840"}, DeriveCase{"1,20", 1, "0.7"},
                    DeriveCase{"1,2000", 2, "0.4"}));

// Totals of 2000 or more, including full-width digits and an exponent, are refused when a class is
// chosen, even the class already shown.
class TooManyPersons : public testing::TestWithParam<DeriveCase> {};

TEST_P(TooManyPersons, AreRefusedWhenAClassIsChosenEvenTheOneShown) {
    const DeriveCase& c = GetParam();
    WindowModel window;
    window.textEdited("Text2", c.total);
    EXPECT_EQ(window.totalPersonsTooltip(), c.total);  // typing alone is never refused
    const Reaction reaction = window.buildingClassChosen(c.entry);
    EXPECT_EQ(reaction.notice, "请输入真实的设计总人数");
    EXPECT_EQ(reaction.noticeCode, "total-unreal");
    EXPECT_EQ(reaction.focus, "");
    // The refusal clears the total, so users derive from an empty total: 0 for entries 1 to 3, and
    // "" for entry 0. The class choice itself stays.
    EXPECT_EQ(window.state("Text2").text, "");
    EXPECT_EQ(window.totalPersonsTooltip(), "");
    EXPECT_EQ(window.state("Text3").text, c.users);
    EXPECT_EQ(window.buildingClass(), c.entry);
}

INSTANTIATE_TEST_SUITE_P(Rows, TooManyPersons,
                         testing::Values(DeriveCase{"2000", 1, "0"}, DeriveCase{"2000abc", 2, "0"},
                                         DeriveCase{"２０００", 1, "0"}, DeriveCase{"5000", 0, ""},
                                         DeriveCase{"1E+400", 3, "0"}));

// Typing derives the users at each step with class 1's factor of 0.7; an empty total gives 0. Even
// an exponent beyond the double range yields a users text rather than a notice. The tooltip
// repeats each typed total.
TEST(WindowModelTyping, DerivesKeyByKeyWithTheTooltipFollowing) {
    WindowModel window;
    const std::pair<std::string, std::string> steps[] = {
        {"", "0"},      {"1", "0.7"},     {"15", "10.5"},
        {"150", "105"}, {"5000", "3500"}, {"1E+400", "1.25838519440362E+308"}};
    for (const auto& [total, users] : steps) {
        EXPECT_EQ(window.textEdited("Text2", total).notice, "");
        EXPECT_EQ(window.state("Text3").text, users) << total;
        EXPECT_EQ(window.totalPersonsTooltip(), total);
    }
}

// Text1 holds 3 units and Text2 holds 10. Longer input is cut, counting characters, not UTF-8
// bytes.
TEST(WindowModelTyping, BoxesKeepToTheirLengthAndTheUsersBoxDerivesNothing) {
    WindowModel window;
    window.textEdited("Text1", "1234");
    window.textEdited("Text2", "12345678901");
    EXPECT_EQ(window.state("Text1").text, "123");
    EXPECT_EQ(window.state("Text2").text, "1234567890");
    window.textEdited("Text2", "一二三四五六七八九十百");  // characters, not bytes
    EXPECT_EQ(window.state("Text2").text, "一二三四五六七八九十");
    // UTF-16 units, as Qt and HTML count them: "𠀀" (U+20000) takes two, and is not split.
    window.textEdited("Text1", "1\xF0\xA0\x80\x80\xF0\xA0\x80\x80");
    EXPECT_EQ(window.state("Text1").text, "1\xF0\xA0\x80\x80");
    // "12" plus a two-unit character would be 4 units, so the whole character is dropped rather
    // than half of it kept. "1" plus one such character is exactly 3 and fits.
    window.textEdited("Text1", "12\xF0\xA0\x80\x80");
    EXPECT_EQ(window.state("Text1").text, "12");
    // Typing in the users box leaves the total untouched; derivation runs only from Text2.
    window.textEdited("Text3", "77");
    EXPECT_EQ(window.state("Text2").text, "一二三四五六七八九十");
    EXPECT_EQ(window.state("Text3").text, "77");
}

// The tooltip stays empty until the box is hovered or typed in; hovering shows the current total.
TEST(WindowModelTyping, HoveringShowsTheTotalAsTooltip) {
    WindowModel window;
    EXPECT_EQ(window.totalPersonsTooltip(), "");
    window.totalPersonsHovered();
    EXPECT_EQ(window.totalPersonsTooltip(), "150");
}

struct EnterCase {
    std::string box;
    std::string focus;
};

// Enter in Text1 or Text2 moves the focus to Command1 and names it in the Reaction. In Text3 the
// focus stays and the Reaction names nothing.
class PressingEnter : public testing::TestWithParam<EnterCase> {};

TEST_P(PressingEnter, MovesToCalculateFromTheFirstTwoBoxesOnly) {
    WindowModel window;
    window.focusEntered(GetParam().box);
    // An empty Reaction focus means the focus did not move.
    EXPECT_EQ(window.enterPressed(GetParam().box).focus,
              GetParam().focus == GetParam().box ? "" : GetParam().focus);
    EXPECT_EQ(window.focused(), GetParam().focus);
    EXPECT_FALSE(window.state("Text4").visible);
}

INSTANTIATE_TEST_SUITE_P(Boxes, PressingEnter,
                         testing::Values(EnterCase{"Text1", "Command1"},
                                         EnterCase{"Text2", "Command1"},
                                         EnterCase{"Text3", "Text3"}));

// The structure group after a series of choices: shown, selected, and the Tab stop.
struct StructureCase {
    // Options chosen in order, each focused first, as a click would focus it.
    Names choices;
    Names shown;
    Names selected;
};

class ChoosingAStructure : public testing::TestWithParam<StructureCase> {};

TEST_P(ChoosingAStructure, SwitchesTheGroupsLayout) {
    const StructureCase& c = GetParam();
    WindowModel window;
    for (std::string_view option : c.choices) {
        window.focusEntered(option);
        window.optionChosen(option);
    }
    // Option6 and Option7 are the structure choices; Option10 and Option11 are the inlet pair that
    // replaces Option6.
    const Names group{"Option7", "Option10", "Option6", "Option11"};
    EXPECT_EQ(shown(window, group), c.shown);
    EXPECT_EQ(checkedAmong(window, group), c.selected);
    const Names stops = window.tabStops();
    // The selected button is the group's one Tab stop, and the four groups together still give
    // exactly four option stops.
    EXPECT_EQ(std::count(stops.begin(), stops.end(), c.selected.at(0)), 1);
    EXPECT_EQ(
        std::ranges::count_if(stops, [](std::string_view s) { return s.starts_with("Option"); }),
        4);
}

// Choosing Option6 hides it and shows the inlet pair with Option10 selected. Option7 restores
// Option6 and hides the pair. Choosing Option6 again resets the selection to Option10, whatever
// inlet was chosen before.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChoosingAStructure,
    testing::Values(
        StructureCase{{"Option6"}, {"Option7", "Option10", "Option11"}, {"Option10"}},
        StructureCase{{"Option6", "Option11"}, {"Option7", "Option10", "Option11"}, {"Option11"}},
        StructureCase{{"Option6", "Option11", "Option7"}, {"Option7", "Option6"}, {"Option7"}},
        StructureCase{{"Option6", "Option11", "Option7", "Option6"},
                      {"Option7", "Option10", "Option11"},
                      {"Option10"}},
        StructureCase{{"Option7"}, {"Option7", "Option6"}, {"Option7"}},
        // Hidden buttons cannot be chosen.
        StructureCase{{"Option10", "Option11"}, {"Option7", "Option6"}, {"Option7"}}));

TEST(WindowModelFocus, LeavesTheHiddenConcreteButtonForTheHighInlet) {
    WindowModel window;
    // Option6 hides itself when chosen, so the focus on it moves to Option10 and the Reaction
    // names the new focus.
    window.focusEntered("Option6");
    EXPECT_EQ(window.optionChosen("Option6").focus, "Option10");
    EXPECT_EQ(window.focused(), "Option10");
    // Chosen while the focus is elsewhere, the focus stays.
    window.optionChosen("Option7");
    // With the focus on a check box, choosing Option6 moves nothing and the Reaction names no
    // focus.
    window.focusEntered("Check1");
    EXPECT_EQ(window.optionChosen("Option6").focus, "");
    EXPECT_EQ(window.focused(), "Check1");
}

// Option12 replaces Option2 in Frame2, while Option3 and Option9 each replace the default in their
// own groups. Frame4 keeps Option7.
TEST(WindowModelOptions, EachGroupExcludesOnlyItsOwn) {
    WindowModel window;
    for (std::string_view option : {"Option2", "Option12", "Option3", "Option9"})
        window.optionChosen(option);
    EXPECT_EQ(checkedAmong(window, {"Option1", "Option2", "Option12", "Option3", "Option4",
                                    "Option5", "Option7", "Option8", "Option9"}),
              (Names{"Option12", "Option3", "Option7", "Option9"}));
    // Check boxes start checked; clearing Check2 leaves the other two checked, and checkSet has no
    // effect on an option button.
    window.checkSet("Check2", false);
    window.checkSet("Option1", true);  // not a check box
    EXPECT_EQ(checkedAmong(window, {"Check1", "Check2", "Check3", "Option1"}),
              (Names{"Check1", "Check3"}));
}

// One Calculate run: users typed, acts applied in order, then the volume caption (Label7), nominal
// tank (Label9) and report (Text4) expected.
struct CalculateCase {
    std::string name;
    std::string users;
    Names acts;  // options chosen and check boxes cleared, in order
    std::string volume;
    std::string nominal;
    std::string report;
};

class Calculating : public testing::TestWithParam<CalculateCase> {};

// Calculate puts the report in Text4 where the formula (Label8) stood and shows Label6 and Label7.
// Label9 is set but stays hidden.
TEST_P(Calculating, ShowsTheReportInPlaceOfTheFormulaAndReturnBringsItBack) {
    const CalculateCase& c = GetParam();
    WindowModel window;
    window.textEdited("Text3", c.users);
    for (std::string_view act : c.acts) {
        if (act.starts_with("Check"))
            window.checkSet(act, false);
        else
            window.optionChosen(act);
    }
    const Reaction reaction = window.pressed("Command1");
    EXPECT_EQ(reaction.notice, "");
    EXPECT_EQ(reaction.focus, "");
    EXPECT_EQ(shown(window, {"Text4", "Label8", "Label6", "Label7", "Label9"}),
              (Names{"Text4", "Label6", "Label7"}));
    EXPECT_EQ(window.state("Label7").text, c.volume);
    EXPECT_EQ(window.state("Label9").text, c.nominal);
    EXPECT_EQ(window.state("Text4").text, c.report);
    EXPECT_TRUE(reaction.calculated);
    ASSERT_TRUE(window.shownCalculation());
    EXPECT_EQ(window.shownCalculation()->result.volumeCaption, c.volume);
    EXPECT_EQ(window.shownCalculation()->inputs.actualUsersText, c.users);
    // The report becomes the second-last Tab stop.
    EXPECT_EQ(window.tabStops().end()[-2], "Text4");

    // Pressing Command2 twice is checked to show that returning is idempotent; the report text
    // survives while hidden.
    for (int again = 0; again < 2; ++again) {
        window.pressed("Command2");
        EXPECT_EQ(shown(window, {"Text4", "Label8", "Label6", "Label7"}),
                  (Names{"Label8", "Label6", "Label7"}));
        EXPECT_EQ(window.state("Text4").text, c.report);  // kept, hidden
    }
    // A second Calculate shows the report again in place of the formula.
    window.pressed("Command1");
    EXPECT_EQ(shown(window, {"Text4", "Label8"}), Names{"Text4"});
}

// 105 users give 16.85 m3 and a 20 m3 catalogue tank. Concrete with two check boxes cleared picks
// another model and atlas. 1000 users give 160.48 m3 and a compartment report: 75% is 120.36, 60%
// is 96.288 and 20% is 32.096. Toilet-waste options give 15.993 rounded up to 16.
INSTANTIATE_TEST_SUITE_P(
    Rows, Calculating,
    testing::Values(
        CalculateCase{"catalogue", "105", {}, "16.85", "20", startReport},
        CalculateCase{
            "concrete",
            "105",
            {"Option6", "Check2", "Check1"},
            "16.85",
            "20",
            "选择化粪池的有效容积为：20m3\n化粪池的型号为:7-20B10\n标准图集:03S702\n外形尺寸:\n"
            "化粪池底板的长(L):7.15m\n宽(B):3.10m\n化粪池池身的长(L3):5.80m\n宽(B3):2.90m"},
        CalculateCase{
            "compartments",
            "1000",
            {},
            "160.48",
            "100",
            "计算化粪池的容积为：160.48m3\n\n"
            "    化粪池的深度(水面至池底)不得小于1.3m，宽度不得小于0.75m，长度不得小于1.0m，"
            "圆形化粪池直径不得小于1.0m；\n"
            "    双格化粪池第一格的容量宜为计算总容量的75％,即:120.36m3,\n"
            "    三格化粪池第一格的容量宜为总容量的60％,即:96.288m3,第二格和第三格各宜为总容量的"
            "20％,即:32.096m3,其构造要求参阅国家标准图集02S701;"},
        CalculateCase{
            "toilet waste",
            "150",
            {"Option9", "Option12", "Option5"},
            "15.993",
            "16",
            "选择化粪池的有效容积为：16m3\n化粪池的型号为:Z6-16SQF\n标准图集:02S701\n外形尺寸:\n"
            "化粪池底板的长(L):7.12m\n宽(B):3.38m\n化粪池池身的长(L3):6.72m\n宽(B3):2.98m"}),
    [](const auto& info) {
        // Test names must be identifiers, so spaces become underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Inputs that stop a second Calculate, with the expected notice, its code and the box the focus
// moves to.
struct StopCase {
    std::string name;
    std::string total;
    std::string quota;
    std::string users;
    std::string notice;
    std::string code;
    std::string focus;
};

class CalculateStopping : public testing::TestWithParam<StopCase> {};

TEST_P(CalculateStopping, LeavesTheShownReportAlone) {
    const StopCase& c = GetParam();
    WindowModel window;
    // A first Calculate with the defaults puts startReport on show; each refused run must leave it
    // as it was.
    window.pressed("Command1");
    window.textEdited("Text2", c.total);
    window.textEdited("Text1", c.quota);
    window.textEdited("Text3", c.users);
    // The focus starts on Command1, so an empty expected focus means it stays there.
    window.focusEntered("Command1");
    const Reaction reaction = window.pressed("Command1");
    EXPECT_EQ(reaction.notice, c.notice);
    EXPECT_EQ(reaction.noticeCode, c.code);
    EXPECT_EQ(reaction.focus, c.focus);
    EXPECT_FALSE(reaction.calculated);
    EXPECT_EQ(window.shownCalculation()->result.volumeCaption, "16.85");  // the report shown
    EXPECT_EQ(window.focused(), c.focus.empty() ? "Command1" : c.focus);
    EXPECT_EQ(window.state("Label7").text, "16.85");
    EXPECT_EQ(window.state("Label9").text, "20");
    EXPECT_EQ(window.state("Text4").text, startReport);
    EXPECT_EQ(shown(window, {"Text4", "Label8"}), Names{"Text4"});
}

// An empty total stops Calculate silently, even with the quota empty too; with a total, the
// missing quota is named first. Non-numeric or negative users are invalid, as are users as large
// as 1E+306.
INSTANTIATE_TEST_SUITE_P(
    Rows, CalculateStopping,
    testing::Values(StopCase{"silent", "", "", "105", "", "", ""},
                    StopCase{"no_quota", "150", "", "105", "请输入“污水定额”", "quota-missing",
                             "Text1"},
                    StopCase{"users_not_a_number", "150", "200", "12abc",
                             "请输入有效的“实际使用人数”", "users-invalid", "Text3"},
                    StopCase{"negative_users", "150", "200", "-105", "请输入有效的“实际使用人数”",
                             "users-invalid", "Text3"},
                    StopCase{"quota_not_a_number", "150", "abc", "105", "请输入有效的“污水定额”",
                             "quota-invalid", "Text1"},
                    StopCase{"overflowing_users", "150", "200", "1E+306",
                             "请输入有效的“实际使用人数”", "users-invalid", "Text3"}),
    [](const auto& info) { return info.param.name; });

// An act applied after a first Calculate, and whether the sheet should still be current.
struct SheetCase {
    std::string name;
    std::function<void(WindowModel&)> acts;  // after a first Calculate
    bool current;
};

class SheetCurrency : public testing::TestWithParam<SheetCase> {};

// With no calculation there is nothing to offer or mark, and no date.
TEST(SheetOffer, BeforeAnyResultSaysSoAndMarksNothing) {
    WindowModel window;
    EXPECT_EQ(window.sheetOffer().offered, false);
    EXPECT_EQ(window.sheetOffer().reason, noResultReason);
    EXPECT_EQ(window.resultMarks().staleLine, "");
    EXPECT_EQ(window.resultMarks().undersizeLine, "");
    EXPECT_EQ(window.calculationDate(), "");
}

// The tank chosen for a whole volume rounded down holds less than V: said beside the result.
TEST(ResultMarks, SayWhenTheTankHoldsLessThanTheVolume) {
    WindowModel window;
    // Entry 0 copies the total into users, so 28 persons give 4.493 m3. The tank chosen, 4 m3, is
    // smaller, so the undersize line appears; with 29 it disappears.
    window.buildingClassChosen(0);
    window.textEdited("Text2", "28");
    ASSERT_TRUE(window.pressed("Command1").calculated);
    EXPECT_EQ(window.state("Label7").text, "4.493");
    EXPECT_EQ(window.resultMarks().undersizeLine,
              "注意：所选化粪池有效容积 4m³ 小于计算容积 4.493m³");
    window.textEdited("Text2", "29");
    ASSERT_TRUE(window.pressed("Command1").calculated);
    EXPECT_EQ(window.resultMarks().undersizeLine, "");
}

// A total that is no number, or no one, is refused at Calculate: the old result stays, marked.
TEST(CalculateRefusesTheTotal, AndLeavesEverythingElseAsItWas) {
    // A blank, zero, negative or trailing-text total is refused at Calculate, although typing
    // derived users from some of them. The old 16.85 result stays and is marked stale.
    for (const char* total : {"abc", " ", "0", "-5", "12abc", "1,20", "800人"}) {
        WindowModel window;
        ASSERT_TRUE(window.pressed("Command1").calculated);
        window.textEdited("Text2", total);
        const std::string users = window.state("Text3").text;
        const Reaction reaction = window.pressed("Command1");
        EXPECT_EQ(reaction.notice, "请输入有效的“设计总人数”") << total;
        EXPECT_EQ(reaction.noticeCode, "total-invalid");
        EXPECT_EQ(reaction.focus, "Text2");
        EXPECT_FALSE(reaction.calculated);
        EXPECT_EQ(window.state("Text2").text, total);
        EXPECT_EQ(window.state("Text3").text, users);
        EXPECT_EQ(window.state("Label7").text, "16.85");
        EXPECT_EQ(window.resultMarks().staleLine, staleSheetReason);
    }
}

// With no file name the document title is the window title; a name is appended after " - ".
TEST(DocumentTitle, NamesTheFileAfterTheCaption) {
    WindowModel window;
    EXPECT_EQ(window.documentTitle(), window.title());
    window.setFileName("3号楼.tarnvik");
    EXPECT_EQ(window.documentTitle(), window.title() + " - 3号楼.tarnvik");
}

// The report's sheet is offered only for the inputs now in the window.
TEST_P(SheetCurrency, FollowsTheInputsSinceTheCalculation) {
    // Currency compares the inputs now in the window with those calculated. "150.0" derives the
    // same users but is stale; a value changed back or the same class chosen again stays current.
    // A refused Calculate leaves it stale, and a fresh one makes it current.
    WindowModel window;
    EXPECT_FALSE(window.sheetIsCurrent());
    ASSERT_TRUE(window.pressed("Command1").calculated);
    EXPECT_TRUE(window.sheetIsCurrent());
    GetParam().acts(window);
    EXPECT_EQ(window.sheetIsCurrent(), GetParam().current);
    EXPECT_EQ(shownSheet(window).has_value(), GetParam().current);
    // Every view offers the sheet alike, only while the result is current, and marks an old one.
    const SheetOffer offer = window.sheetOffer();
    // The offer is hidden only after returning to the formula, yet stays current there.
    EXPECT_EQ(offer.shown, GetParam().name != "return");
    EXPECT_EQ(offer.offered, GetParam().current);
    EXPECT_EQ(offer.reason, GetParam().current ? "" : staleSheetReason);
    EXPECT_EQ(window.resultMarks().staleLine, GetParam().current ? "" : staleSheetReason);
    EXPECT_EQ(window.shownCalculation().has_value(), true);  // the report itself stays
}

INSTANTIATE_TEST_SUITE_P(
    Acts, SheetCurrency,
    testing::Values(
        SheetCase{"nothing", [](WindowModel&) {}, true},
        SheetCase{"total", [](WindowModel& w) { w.textEdited("Text2", "1500"); }, false},
        SheetCase{"total_keeping_the_users", [](WindowModel& w) { w.textEdited("Text2", "150.0"); },
                  false},
        SheetCase{"quota", [](WindowModel& w) { w.textEdited("Text1", "150"); }, false},
        SheetCase{"users", [](WindowModel& w) { w.textEdited("Text3", "90"); }, false},
        SheetCase{"class", [](WindowModel& w) { w.buildingClassChosen(2); }, false},
        SheetCase{"same_class", [](WindowModel& w) { w.buildingClassChosen(1); }, true},
        SheetCase{"retention", [](WindowModel& w) { w.optionChosen("Option2"); }, false},
        SheetCase{"structure", [](WindowModel& w) { w.optionChosen("Option6"); }, false},
        SheetCase{"check", [](WindowModel& w) { w.checkSet("Check1", false); }, false},
        SheetCase{"changed_back",
                  [](WindowModel& w) {
                      w.textEdited("Text1", "150");
                      w.textEdited("Text1", "200");
                  },
                  true},
        SheetCase{"notice",
                  [](WindowModel& w) {
                      w.textEdited("Text1", "");
                      w.pressed("Command1");
                  },
                  false},
        SheetCase{"silent_stop",
                  [](WindowModel& w) {
                      w.textEdited("Text2", "");
                      w.pressed("Command1");
                  },
                  false},
        SheetCase{"return", [](WindowModel& w) { w.pressed("Command2"); }, true},
        SheetCase{"calculated_again",
                  [](WindowModel& w) {
                      w.textEdited("Text2", "1500");
                      w.pressed("Command1");
                  },
                  true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnvik
