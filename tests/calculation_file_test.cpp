/*
 * Tests how a window's inputs are saved and read back, both as a JSON calculation file and as a
 * link fragment. Reading returns a variant of SavedCalculation or Refusal. openCalculation replays
 * the saved inputs on a WindowModel and then calculates. Each session below is saved, opened on a
 * window that already shows something else, and compared with a window that pressed Calculate
 * itself. Later tests pin the exact file text and link text, accept hand-written files, refuse
 * broken files and links with a code and a message, and check the strict JSON reader and writer.
 */
#include "model/calculation_file.h"
#include "engine/concat.h"
#include "model/json_text.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

namespace c = control;

// What a view shows of a window: every control's text, visibility and tick, the class, the report.
std::vector<std::string> seen(const WindowModel& window) {
    // The result is a vector of lines, so a failing EXPECT_EQ shows which control differs. Class
    // and title come first, the current flag last.
    std::vector<std::string> shown{std::to_string(window.buildingClass()), window.title()};
    for (const Control& control : controls()) {
        const ControlState& state = window.state(control.name);
        shown.push_back(concat({control.name, "=", state.text, state.visible ? " shown" : "",
                                state.checked ? " ticked" : ""}));
    }
    shown.push_back(window.sheetIsCurrent() ? "current" : "not current");
    return shown;
}

// The fields fill ProjectInfo in the order the file writes them: project name, number, building,
// designer, checker, approver.
ProjectInfo someProject() { return {"滨江花园", "2026-017", "3#楼", "张工", "李工", "王工"}; }

struct Session {
    const char* name;
    std::function<void(WindowModel&)> acts;
};

// Sessions as a user leaves them, each then saved, opened on another window and compared.
const Session sessions[] = {
    {"start", [](WindowModel&) {}},
    {"calculated",
     [](WindowModel& w) {
         w.textEdited(c::totalPersons, "800");
         w.buildingClassChosen(2);
         w.pressed(c::calculate);
     }},
    {"everyOption",
     [](WindowModel& w) {
         w.buildingClassChosen(0);
         // The comma is part of the typed text, so the file must keep it and give it back exactly.
         w.textEdited(c::totalPersons, "1,200");
         w.textEdited(c::sewageQuota, "150");
         w.optionChosen(c::retention12);
         w.optionChosen(c::cleaning360);
         w.optionChosen(c::concrete);
         w.optionChosen(c::lowInlet);
         w.optionChosen(c::toiletOnly);
         // These three boxes start ticked (the default file says "yes" for each), so every one is
         // changed here.
         w.checkSet(c::soilCover, false);
         w.checkSet(c::vehicleLoad, false);
         w.checkSet(c::groundwater, false);
         w.pressed(c::calculate);
     }},
    {"typedUsersAndFullWidthTotal",
     [](WindowModel& w) {
         w.textEdited(c::totalPersons, "８００");
         w.textEdited(c::actualUsers, "333");
         w.pressed(c::calculate);
     }},
    {"compartments",
     [](WindowModel& w) {
         w.buildingClassChosen(3);
         w.textEdited(c::totalPersons, "1999");
         w.pressed(c::calculate);
     }},
    {"textTheWindowCannotRead",
     [](WindowModel& w) {
         // Unreadable total and empty quota are saved as raw text, so the opened window must show
         // the same refusal state.
         w.textEdited(c::totalPersons, "12abc");
         w.textEdited(c::sewageQuota, "");
         w.pressed(c::calculate);
     }},
    {"editedAfterCalculating",
     [](WindowModel& w) {
         w.textEdited(c::totalPersons, "500");
         w.pressed(c::calculate);
         // Editing after Calculate leaves the sheet "not current". Opening calculates anyway, so
         // both sides are compared after a further press.
         w.textEdited(c::totalPersons, "600");
     }},
    {"brickAgainAfterConcrete",
     [](WindowModel& w) {
         w.optionChosen(c::concrete);
         // Choosing brick after concrete checks that a later option in the same group wins on
         // reopening.
         w.optionChosen(c::brick);
         w.textEdited(c::totalPersons, "90");
         w.pressed(c::calculate);
     }},
};

// Opening replays the inputs and calculates: the window shows what pressing Calculate on the
// saved inputs shows.
WindowModel calculatedAfter(const Session& session) {
    // Opening always ends with a calculation, so the expectation is the session followed by one
    // more press of Calculate.
    WindowModel window;
    session.acts(window);
    window.pressed(c::calculate);
    return window;
}

class RoundTrip : public testing::TestWithParam<Session> {};

TEST_P(RoundTrip, FileOpensToTheSameWindowAndProject) {
    WindowModel saving;
    saving.setProject(someProject());
    GetParam().acts(saving);
    const std::string file = calculationFileText(saving);

    // This window holds its own input and calculation, so the test shows that opening replaces
    // them rather than merging.
    WindowModel opening(1);  // another platform, with a calculation of its own on display
    opening.textEdited(c::totalPersons, "42");
    opening.pressed(c::calculate);
    const auto read = readCalculationFile(file);
    // gtest only evaluates the streamed message when the assertion fails, so std::get<Refusal>
    // runs only when the variant really holds a Refusal.
    ASSERT_TRUE(std::holds_alternative<SavedCalculation>(read)) << std::get<Refusal>(read).message;
    openCalculation(opening, std::get<SavedCalculation>(read));

    // Built with the same constructor argument as the opening window, so any difference comes from
    // the file alone.
    WindowModel expected(1);
    GetParam().acts(expected);
    expected.pressed(c::calculate);
    EXPECT_EQ(seen(opening), seen(expected)) << file;
    // No shown sheet compares as an empty string, so sessions that never calculate still compare.
    const auto sheetText = [](const WindowModel& window) {
        const auto sheet = shownSheet(window);
        return sheet ? renderSheetText(*sheet) : std::string();
    };
    // The project is set after calculating, because the file's project must head the opened sheet
    // whatever the order.
    WindowModel withProject = calculatedAfter(GetParam());
    withProject.setProject(someProject());
    EXPECT_EQ(sheetText(opening), sheetText(withProject));
    // Saved again, the same file.
    EXPECT_EQ(calculationFileText(opening), file);
}

TEST_P(RoundTrip, LinkOpensToTheSameWindowWithoutTheProject) {
    WindowModel saving;
    saving.setProject(someProject());
    GetParam().acts(saving);
    // The link carries no project fields, so the project name must not appear in it.
    const std::string link = calculationLink(saving);
    EXPECT_EQ(link.find("滨江"), std::string::npos);

    const auto read = readCalculationLink(concat({"#", link}));
    ASSERT_TRUE(std::holds_alternative<SavedCalculation>(read)) << std::get<Refusal>(read).message;
    EXPECT_FALSE(std::get<SavedCalculation>(read).project);
    WindowModel opening;
    openCalculation(opening, std::get<SavedCalculation>(read));
    EXPECT_EQ(seen(opening), seen(calculatedAfter(GetParam()))) << link;
    // Re-encoding the opened window gives the same link, so the link's member order and escaping
    // are stable.
    EXPECT_EQ(calculationLink(opening), link);
}

INSTANTIATE_TEST_SUITE_P(Sessions, RoundTrip, testing::ValuesIn(sessions),
                         [](const auto& info) { return std::string(info.param.name); });

// An untouched window with only a total writes every input, including defaults such as class "2".
// It writes them in a fixed order and adds six empty project fields. There is no "users" member
// until actual users are typed.
TEST(CalculationFile, NamesTheInputsAsABatchFileDoesAndTypedUsersOnly) {
    WindowModel window;
    window.textEdited(c::totalPersons, "800");
    EXPECT_EQ(calculationFileText(window),
              "{\n"
              "  \"format\": \"tarnvik-calculation\",\n"
              "  \"version\": 1,\n"
              "  \"inputs\": {\n"
              "    \"class\": \"2\",\n"
              "    \"total\": \"800\",\n"
              "    \"quota\": \"200\",\n"
              "    \"hours\": \"12\",\n"
              "    \"days\": \"180\",\n"
              "    \"discharge\": \"combined\",\n"
              "    \"structure\": \"brick\",\n"
              "    \"cover\": \"yes\",\n"
              "    \"vehicle\": \"yes\",\n"
              "    \"groundwater\": \"yes\"\n"
              "  },\n"
              "  \"project\": {\n"
              "    \"projectName\": \"\",\n"
              "    \"projectNumber\": \"\",\n"
              "    \"building\": \"\",\n"
              "    \"designer\": \"\",\n"
              "    \"checker\": \"\",\n"
              "    \"approver\": \"\"\n"
              "  }\n"
              "}\n");
    // Typing actual users adds the "users" member. In the link it sits between quota and hours.
    window.textEdited(c::actualUsers, "12");
    EXPECT_NE(calculationFileText(window).find("\"users\": \"12\""), std::string::npos);
    // A link holds the same inputs as name=value pairs joined by '&', after a leading "v1" version
    // piece.
    EXPECT_EQ(calculationLink(window),
              "v1&class=2&total=800&quota=200&users=12&hours=12&days=180&discharge=combined&"
              "structure=brick&cover=yes&vehicle=yes&groundwater=yes");
}

// A total of 2500 is at or above the 2000 limit. Replaying it as typing gives the same reaction as
// a user would get: the totalPersonsUnreal notice, an emptied field and no calculation.
TEST(CalculationFile, OpeningPlaysEveryReactionAsTyping) {
    const auto read = readCalculationFile(
        R"({"format":"tarnvik-calculation","version":1,"inputs":{"class":"3","total":"2500"}})");
    ASSERT_TRUE(std::holds_alternative<SavedCalculation>(read));
    WindowModel window;
    window.setProject(someProject());
    const Reaction reaction = openCalculation(window, std::get<SavedCalculation>(read));
    EXPECT_EQ(reaction.noticeCode, noticeCode::totalPersonsUnreal);
    EXPECT_EQ(window.state(c::totalPersons).text, "");
    EXPECT_FALSE(reaction.calculated);
    // A file without a project keeps the window's.
    EXPECT_EQ(window.project().projectName, "滨江花园");
}

TEST(CalculationFile, TakesWhatAPersonMayWriteByHand) {
    const auto read = readCalculationFile(
        "\xEF\xBB\xBF{\"version\": 1.0, \"format\": \"tarnvik-calculation\", \"comment\": [1],\n"
        " \"inputs\": {\"total\": 800, \"cover\": false, \"structure\": \"混凝土低孔位\"},\n"
        " \"project\": {\"designer\": \"张\\u5DE5\", \"later\": \"x\"}}");
    ASSERT_TRUE(std::holds_alternative<SavedCalculation>(read)) << std::get<Refusal>(read).message;
    WindowModel window;
    EXPECT_TRUE(openCalculation(window, std::get<SavedCalculation>(read)).calculated);
    EXPECT_EQ(window.state(c::totalPersons).text, "800");
    EXPECT_FALSE(window.state(c::soilCover).checked);
    EXPECT_TRUE(window.state(c::lowInlet).checked);
    EXPECT_EQ(window.project().designer, "张工");
}

// The code must match exactly, while saying only has to occur somewhere in the message.
struct BadInput {
    const char* name;
    std::string text;
    std::string_view code;
    std::string_view saying;  // a part of the message
};

// Wraps the given members in a valid header, so only the inputs part can be at fault.
std::string fileWith(std::string_view inputs) {
    return concat({R"({"format":"tarnvik-calculation","version":1,"inputs":{)", inputs, "}}"});
}

class BadFile : public testing::TestWithParam<BadInput> {};

TEST_P(BadFile, IsRefusedSayingWhatIsWrong) {
    const auto read = readCalculationFile(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    const Refusal& refusal = std::get<Refusal>(read);
    EXPECT_EQ(refusal.code, GetParam().code);
    EXPECT_NE(refusal.message.find(GetParam().saying), std::string::npos) << refusal.message;
    // Whatever the refusal, the notice shown to the user starts with the same "无法打开" phrase.
    EXPECT_EQ(cannotOpenNotice(refusal).find("无法打开"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadFile,
    testing::Values(
        BadInput{"empty", "", "calculation-malformed", "第1行第1列，内容意外结束"},
        BadInput{"oversized", fileWith("") + std::string(64 * 1024, ' '), "calculation-too-large",
                 "64 KiB"},
        BadInput{"cutOff",
                 R"({"format":"tarnvik-calculation",)"
                 "\n"
                 R"( "version":)",
                 "calculation-malformed", "第2行第12列"},
        BadInput{"notUtf8", "{\"format\":\"tarnvik-calc\xB6\"}", "calculation-malformed", "UTF-8"},
        BadInput{"repeatedKey", R"({"format":"a","format":"b"})", "calculation-malformed",
                 "重复的键"},
        BadInput{"tooDeep", std::string(40, '[') + std::string(40, ']'), "calculation-malformed",
                 "嵌套过深"},
        BadInput{"csvFile", "class,total\n3,800\n", "calculation-malformed", "意外的字符"},
        BadInput{"anotherFormat", R"({"format":"something-else","version":1,"inputs":{}})",
                 "calculation-format", "不是Tarnvik计算文件"},
        BadInput{"array", "[]", "calculation-format", "不是Tarnvik计算文件"},
        BadInput{"futureVersion", R"({"format":"tarnvik-calculation","version":2,"inputs":{}})",
                 "calculation-version", "版本2"},
        BadInput{"versionAsText", R"({"format":"tarnvik-calculation","version":"1","inputs":{}})",
                 "calculation-member", "version"},
        BadInput{"noInputs", R"({"format":"tarnvik-calculation","version":1})",
                 "calculation-member", "inputs"},
        BadInput{"unknownInput", fileWith(R"("persons":"800")"), "calculation-member",
                 "未知的输入项“persons”"},
        BadInput{"labelIsNoInput", fileWith(R"("label":"A")"), "calculation-member",
                 "未知的输入项“label”"},
        BadInput{"inputAsObject", fileWith(R"("total":{})"), "calculation-member", "total"},
        BadInput{"badChoice", fileWith(R"("structure":"wood")"), "structure-invalid", "wood"},
        BadInput{"badClass", fileWith(R"("class":"9")"), "class-invalid", "9"},
        BadInput{"totalTooLong", fileWith(R"("total":"12345678901")"), "total-too-long",
                 "最多10个字符"},
        BadInput{"twoLines", fileWith(R"("quota":"1\n2")"), "quota-invalid", "控制字符"},
        BadInput{
            "projectNotText",
            R"({"format":"tarnvik-calculation","version":1,"inputs":{},"project":{"designer":7}})",
            "calculation-member", "designer"},
        BadInput{"projectTwoLines",
                 R"({"format":"tarnvik-calculation","version":1,"inputs":{},)"
                 R"("project":{"designer":"A\nB"}})",
                 "calculation-member", "designer"}),
    [](const auto& info) { return std::string(info.param.name); });

class BadLink : public testing::TestWithParam<BadInput> {};

// Links go through the same check as files, except for the cannotOpenNotice prefix.
TEST_P(BadLink, IsRefusedSayingWhatIsWrong) {
    const auto read = readCalculationLink(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    const Refusal& refusal = std::get<Refusal>(read);
    EXPECT_EQ(refusal.code, GetParam().code);
    EXPECT_NE(refusal.message.find(GetParam().saying), std::string::npos) << refusal.message;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadLink,
    testing::Values(BadInput{"futureVersion", "#v2&total=800", "link-version", "v2"},
                    BadInput{"noVersion", "#total=800", "link-malformed", "版本"},
                    BadInput{"unknownName", "#v1&persons=800", "link-malformed", "persons"},
                    BadInput{"repeated", "#v1&total=800&total=900", "link-malformed", "重复"},
                    BadInput{"noValue", "#v1&total", "link-malformed", "total"},
                    BadInput{"badEscape", "#v1&total=8%G0", "link-malformed", "解码"},
                    BadInput{"notUtf8", "#v1&total=%FF", "link-malformed", "解码"},
                    BadInput{"badValue", "#v1&hours=13", "hours-invalid", "13"},
                    BadInput{"twoLines", "#v1&quota=1%0A2", "quota-invalid", "控制字符"},
                    BadInput{"tooLong", "#v1&" + std::string(200 * 1024, 'a'), "link-malformed",
                             "过长"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalculationLink, DecodesWhatBrowsersEncode) {
    // Empty pieces between "&&" and after a trailing '&' are skipped. The percent-escaped UTF-8
    // decodes to the full-width digits, which the control keeps as typed.
    const auto read = readCalculationLink("v1&total=%EF%BC%98%EF%BC%90%EF%BC%90&&cover=no&");
    ASSERT_TRUE(std::holds_alternative<SavedCalculation>(read)) << std::get<Refusal>(read).message;
    WindowModel window;
    openCalculation(window, std::get<SavedCalculation>(read));
    EXPECT_EQ(window.state(c::totalPersons).text, "８００");
    EXPECT_FALSE(window.state(c::soilCover).checked);
}

struct JsonCase {
    std::string_view text;
    bool valid;
};

// Strict JSON: leading zeros, bare trailing points, plus signs, lone surrogates, unknown escapes,
// trailing commas, raw tabs in strings, two top-level values and invalid UTF-8 are all refused.
TEST(Json, ReadsStrictly) {
    const JsonCase cases[] = {
        {R"({"a":[1,-0.5e+3,true,false,null,"\u00e9\ud83d\ude00\n"]})", true},
        {" [ ] ", true},
        {"01", false},
        {"1.", false},
        {"+1", false},
        {R"(["\ud800"])", false},
        {R"(["\x"])", false},
        {"[1,]", false},
        {R"({"a":1,})", false},
        {"[\"\t\"]", false},
        {"[] []", false},
        {"\xC0\x80", false},
    };
    for (const JsonCase& each : cases)
        EXPECT_EQ(std::holds_alternative<JsonValue>(parseJson(each.text)), each.valid) << each.text;
    const auto parsed = parseJson(R"(["\u00e9\ud83d\ude00"])");
    // The surrogate pair joins into one code point, and text is held as UTF-8.
    EXPECT_EQ(std::get<JsonValue>(parsed).items[0].text, "é😀");
    std::string written;
    appendJsonString(written, "a\"\\\n");
    EXPECT_EQ(written, R"("a\"\\\u000a")");
}

}  // namespace
}  // namespace tarnvik
