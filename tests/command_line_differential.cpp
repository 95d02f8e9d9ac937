// The command line against the window: thousands of random buildings, hostile texts among them,
// go through the batch reader as JSON and, independently, through a window model driven as a user
// drives it. Both must give the same outcome, notice and digits; a text the command line refuses
// must be one that is not a number as a whole.
#include "batch/batch.h"
#include "batch/batch_rows.h"
#include "engine/building_class.h"
#include "engine/numeric_text.h"
#include "engine/report.h"
#include "model/controls.h"
#include "model/json_text.h"
#include "model/window_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

namespace c = control;

// Texts each cell may hold: those a person means as a value, then hostile ones.
struct CellTexts {
    std::vector<std::string> meant;
    std::vector<std::string> hostile;
};

const CellTexts numberTexts{
    {"150",        "105",    "1999",   "2000",   "2500",       "0",          "-5",  "1,200",
     "1,999.5",    "12,345", "１２３", "８００", "１，５００", "\u3000９９", "1e3", "2E2",
     ".5",         "5.",     "+7",     "1E+306", " ",          "-0",  "007",
     "1234567890", "200",    "75",     "3",      "999",        "1000"},
    {"abc", "12abc", "0x10", "1,20", "1 500", "1,2000", "１２ａ", "inf", "1E+400", "12345678901"}};
const CellTexts quotaTexts{
    {"200", "150", "100", "250", "２００", "75", "-5", "0", "1e2", "999", ".5"},
    {"abc", "1,20", "1000", "2,000", "20O"}};
const CellTexts hoursTexts{{"12", "24", "36", "２４", "36小时"}, {"48", "12h"}};
const CellTexts daysTexts{{"90", "180", "360", "360天"}, {"30", "一年"}};
const CellTexts structureTexts{
    {"brick", "concrete-high", "concrete-low", "砖砌", "混凝土高孔位", "混凝土，低孔位"},
    {"steel", "混凝土"}};
const CellTexts dischargeTexts{{"combined", "toilet-only", "粪便单排"}, {"mixed"}};
const CellTexts checkTexts{{"yes", "no", "TRUE", "0", "是", "无"}, {"maybe"}};
const CellTexts classTexts{
    {"1", "2", "3", "4", "公共食堂、影剧院、体育场、其它公共场所(按座位记)"}, {"０", "5"}};

struct RandomBuilding {
    std::vector<std::string> cells;  // in the order of the header below
};

// Twelve columns; the cell indexes used below follow this order, so 1 is the class, 2 the total, 3
// the quota, 4 the users, 5 to 8 the hours, days, discharge and structure buttons, and 9 to 11 the
// three checks.
constexpr std::string_view header =
    "label,class,total,quota,users,hours,days,discharge,structure,cover,vehicle,groundwater";

// Every field is quoted and inner quotes are doubled, so commas in texts such as "1,200" stay
// inside one field; a"b becomes "a""b".
std::string csvField(const std::string& text) {
    std::string quoted = "\"";
    for (char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
}

// The JSON value of a key in one row's object, up to the next comma or brace outside strings.
std::string jsonValue(const std::string& row, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = row.find(marker);
    if (at == std::string::npos) return "<missing " + key + ">";
    std::size_t end = at + marker.size();
    bool quoted = false;
    int depth = 0;
    for (; end < row.size(); ++end) {
        const char ch = row[end];
        // A backslash skips the next character, so an escaped quote inside a string does not end
        // the string.
        if (ch == '\\') {
            ++end;
            continue;
        }
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        // Depth is counted so that commas inside a nested array or object do not end the value,
        // while a closing brace at depth zero ends it at the end of the object.
        if (ch == '[' || ch == '{') ++depth;
        if (ch == ']' || ch == '}') {
            if (depth == 0) break;
            --depth;
        }
        if (ch == ',' && depth == 0) break;
    }
    return row.substr(at + marker.size(), end - at - marker.size());
}

std::string jsonText(std::string_view text) {
    std::string json;
    appendJsonString(json, text);
    return json;
}

// A choice cell as the user clicks it: the button whose value or caption it names.
std::string_view buttonFor(std::string_view group, const std::string& text) {
    std::string folded = foldFullWidth(text);
    for (const Control& control : controls()) {
        if (control.container != group || control.kind != ControlKind::optionButton) continue;
        if (control.value.empty()) continue;
        if (folded == control.value || folded == control.caption ||
            folded == std::string(control.value) + (group == c::retentionGroup ? "小时" : "天"))
            return control.name;
        // Inlet buttons, named with the structure they belong to.
        const std::string concrete(findControl(c::concrete)->caption);
        // Inlet buttons also match when written as the concrete caption followed by their own
        // caption, with or without a comma. After folding, "混凝土，低孔位" takes the comma form.
        if (folded == concrete + std::string(control.caption) ||
            folded == concrete + "," + std::string(control.caption))
            return control.name;
    }
    return {};
}

TEST(CommandLineAgainstTheWindow, GivesTheSameOutcomesNoticesAndDigits) {
    // Setting TARNVIK_SEED replays a failing draw, and every failure message carries the seed.
    // Without it, the seed is fixed, so runs repeat.
    const char* seedText = std::getenv("TARNVIK_SEED");
    const unsigned long long seed = seedText ? std::strtoull(seedText, nullptr, 10) : 20261212;
    constexpr int buildings = 5000;
    std::mt19937_64 random(seed);
    // One cell in 25 hostile and one in 60 empty, so that most buildings get through to the
    // window.
    const auto pick = [&](const CellTexts& cell) {
        if (random() % 60 == 0) return std::string();
        const auto& texts = random() % 25 == 0 ? cell.hostile : cell.meant;
        return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
    };

    std::vector<RandomBuilding> drawn;
    std::string file = std::string(header) + "\n";
    for (int i = 0; i < buildings; ++i) {
        // The elements of a braced list are evaluated left to right, so a given seed always
        // produces the same file. The users column is drawn only one time in three; otherwise it
        // is left empty so the window derives it.
        RandomBuilding building{{std::string("b").append(std::to_string(i)), pick(classTexts),
                                 pick(numberTexts), pick(quotaTexts),
                                 random() % 3 ? "" : pick(numberTexts), pick(hoursTexts),
                                 pick(daysTexts), pick(dischargeTexts), pick(structureTexts),
                                 pick(checkTexts), pick(checkTexts), pick(checkTexts)}};
        for (std::size_t k = 0; k < building.cells.size(); ++k) {
            if (k) file += ',';
            file += csvField(building.cells[k]);
        }
        file += "\n";
        drawn.push_back(std::move(building));
    }

    std::istringstream input(file);
    std::string output;
    const std::function<void(std::string_view)> write = [&](std::string_view piece) {
        output.append(piece);
    };
    const std::function<void(std::string_view)> report = [](std::string_view) {};
    BatchOptions options;
    options.format = BatchFormat::json;
    // The report sink drops everything; only the JSON written through write is checked.
    runBatch(input, options, write, report);
    std::vector<std::string> rows;
    // Scanning starts past the first two characters. Every line beginning with a brace is one row
    // object, and its trailing comma is cut off.
    for (std::size_t start = 2, end; (end = output.find('\n', start)) != std::string::npos;
         start = end + 1)
        if (output[start] == '{')
            rows.push_back(output.substr(start, end - start - (output[end - 1] == ',')));
    // The rows must pair one to one, in order, with the drawn buildings, because row i is compared
    // with drawn[i].
    ASSERT_EQ(rows.size(), drawn.size()) << "seed " << seed;

    int computed = 0, notices = 0, refused = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const std::vector<std::string>& cell = drawn[i].cells;
        const std::string& row = rows[i];
        SCOPED_TRACE(
            std::string("seed ").append(std::to_string(seed)).append(", row ").append(row));
        // A computed row has no code key, so a code is present only on refusals and notices.
        const std::string code = jsonValue(row, "code");

        // Every text the command line takes must be one it reads as a whole.
        const auto numberAccepted = [](const std::string& text, int limit) {
            if (foldFullWidth(text).find_first_not_of(" \t") == std::string::npos) return true;
            const auto plain = plainNumberText(text);
            return plain && (limit == 0 || utf16Length(*plain) <= static_cast<std::size_t>(limit));
        };
        // The raw text is compared without folding, so the full-width "０" is refused. The full
        // class name counts as class 4.
        const bool classOk = cell[1] == "1" || cell[1] == "2" || cell[1] == "3" ||
                             cell[1] == "4" || cell[1] == buildingClassNames[3];
        // Each column's cell read in turn: the first that is empty or cannot be read refuses
        // the row. The users may be empty: the window derives them.
        const bool cellRead[12] = {true,
                                   classOk,
                                   numberAccepted(cell[2], 10),
                                   numberAccepted(cell[3], 3),
                                   numberAccepted(cell[4], 0),
                                   !buttonFor(c::retentionGroup, cell[5]).empty(),
                                   !buttonFor(c::cleaningGroup, cell[6]).empty(),
                                   !buttonFor(c::dischargeGroup, cell[7]).empty(),
                                   !buttonFor(c::structureGroup, cell[8]).empty(),
                                   cell[9] != "maybe",
                                   cell[10] != "maybe",
                                   cell[11] != "maybe"};
        std::string_view expected;
        // The first column that fails decides the outcome. With the total "abc" and the quota
        // empty, the result is "unreadable", not "cell-empty".
        for (std::size_t k = 1; k < 12 && expected.empty(); ++k) {
            const bool blank = foldFullWidth(cell[k]).find_first_not_of(" \t") == std::string::npos;
            if (blank && k != 4)
                expected = "cell-empty";
            else if (!blank && !cellRead[k])
                expected = "unreadable";
        }
        // A refused row must carry no inputs key. Any code ending in -invalid or -too-long is
        // allowed for an unreadable cell.
        if (!expected.empty()) {
            if (expected == "cell-empty")
                EXPECT_EQ(code, "\"cell-empty\"");
            else
                EXPECT_TRUE(code.ends_with("-invalid\"") || code.ends_with("-too-long\"")) << code;
            EXPECT_EQ(jsonValue(row, "inputs"), "<missing inputs>");
            ++refused;
            continue;
        }

        // The same building as a user enters it, checks and options first.
        WindowModel window;
        // Checks go in first, then buttons, then numbers. Only yes, TRUE and 是 tick a box; other
        // read values untick it.
        for (std::size_t k = 9; k < 12; ++k) {
            const std::string_view box = k == 9    ? c::soilCover
                                         : k == 10 ? c::vehicleLoad
                                                   : c::groundwater;
            if (cell[k].empty()) continue;
            const bool yes = cell[k] == "yes" || cell[k] == "TRUE" || cell[k] == "是";
            window.checkSet(box, yes);
        }
        for (const auto& [group, text] :
             {std::pair{c::retentionGroup, cell[5]}, std::pair{c::cleaningGroup, cell[6]},
              std::pair{c::dischargeGroup, cell[7]}, std::pair{c::structureGroup, cell[8]}}) {
            if (text.empty()) continue;
            const std::string_view button = buttonFor(group, text);
            // A hidden button is reached by choosing concrete first, as a user must before the
            // inlet buttons appear. Every building here has a found button, since empty or
            // unmatched cells were refused above.
            if (!window.state(button).visible) window.optionChosen(c::concrete);
            window.optionChosen(button);
        }
        // The dereference relies on numberAccepted having already taken each non-blank total,
        // quota and users text.
        const auto typed = [](const std::string& text) {
            return foldFullWidth(text).find_first_not_of(" \t") == std::string::npos
                       ? std::string()
                       : *plainNumberText(text);
        };
        // The total is typed before the class is chosen, and choosing the class may itself give a
        // notice. If it does, the calculate button is not pressed.
        window.textEdited(c::totalPersons, typed(cell[2]));
        // Classes "1" to "4" give entries 0 to 3, and the full class name also gives 3.
        const int entry = cell[1].empty()                    ? startBuildingClass
                          : cell[1] == buildingClassNames[3] ? 3
                                                             : std::stoi(cell[1]) - 1;
        Reaction reaction = window.buildingClassChosen(entry);
        window.textEdited(c::sewageQuota, typed(cell[3]));
        // Blank users are not typed, so the window keeps the number it derives.
        if (!typed(cell[4]).empty()) window.textEdited(c::actualUsers, typed(cell[4]));
        if (reaction.notice.empty()) reaction = window.pressed(c::calculate);

        // The notice code and message must match the batch's JSON text exactly.
        if (!reaction.notice.empty()) {
            EXPECT_EQ(code, jsonText(reaction.noticeCode));
            EXPECT_EQ(jsonValue(row, "message"), jsonText(reaction.notice));
            ++notices;
            continue;
        }
        // Without a notice or a calculation, the batch must report the empty total.
        if (!reaction.calculated) {
            EXPECT_EQ(code, "\"total-empty\"");
            ++notices;
            continue;
        }
        ++computed;
        const CalculationResult& result = window.shownCalculation()->result;
        EXPECT_EQ(code, "<missing code>");
        EXPECT_EQ(jsonValue(row, "volume"), window.state(c::volume).text);
        EXPECT_EQ(jsonValue(row, "wholeVolume"), numberToText(result.design.wholeVolume));
        // Users derived by the window are parsed from its text and written out again, so that they
        // match the batch's digits.
        EXPECT_EQ(jsonValue(row, "users"),
                  numberToText(parseStrictNumber(window.state(c::actualUsers).text)));
        // A size above one means an item has already been added, so a comma goes before the next
        // line.
        std::string report = "[";
        for (std::string_view line : reportLines(result.report)) {
            if (report.size() > 1) report += ',';
            report += jsonText(line);
        }
        EXPECT_EQ(jsonValue(row, "report"), report + "]");
        // The report lines must also match the report box's text as the window shows it.
        EXPECT_EQ(displayLines(result.report), window.state(c::report).text);
    }
    // The draw reaches every kind of outcome.
    EXPECT_GT(computed, buildings / 10);
    EXPECT_GT(notices, buildings / 20);
    EXPECT_GT(refused, buildings / 10);
    std::printf("%d buildings: %d computed, %d notices, %d refused\n", buildings, computed, notices,
                refused);
}

}  // namespace
}  // namespace tarnvik
