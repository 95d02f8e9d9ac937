/*
 * Turns option texts from the command line, batch cells and saved calculations into a Building, a
 * list of acts on the window, and replays it on a WindowModel. The options table ties each option
 * name to the control it sets, and the control's kind picks the setter that normalizes and checks
 * the text. A setter either appends to the Building or returns a Refusal whose message lists the
 * accepted words in the header's language. playBuilding performs the acts in a fixed order, and
 * BuildingReplay runs each building on a fresh copy of the start window, turning the last Reaction
 * into an outcome.
 */
#include "building_options.h"

#include "building_class.h"
#include "calculation_sheet.h"
#include "concat.h"
#include "controls.h"
#include "numeric_text.h"

#include <algorithm>
#include <array>

namespace tarnvik {
namespace {

namespace c = control;

// Pointer arithmetic in optionKind relies on this array, so every BuildingOption passed there must
// be one of these entries. The label's empty control makes findControl return nothing, so its kind
// is the label kind.
constexpr BuildingOption options[] = {
    {optionName::label, {}, {}},
    {optionName::buildingClass, c::buildingClass, c::buildingClassLabel},
    {optionName::total, c::totalPersons, c::totalPersonsLabel},
    {optionName::quota, c::sewageQuota, c::sewageQuotaLabel},
    {optionName::users, c::actualUsers, c::actualUsersLabel},
    {optionName::hours, c::retentionGroup, c::retentionGroup},
    {optionName::days, c::cleaningGroup, c::cleaningGroup},
    {optionName::discharge, c::dischargeGroup, c::dischargeGroup},
    {optionName::structure, c::structureGroup, c::structureGroup},
    {optionName::cover, c::soilCover, c::soilCover},
    {optionName::vehicle, c::vehicleLoad, c::vehicleLoad},
    {optionName::groundwater, c::groundwater, c::groundwater},
};
// The label names a building; no control holds it.
constexpr std::string_view labelCaption = "名称";

// A tick as spreadsheets and people write it; the first word of each language is the one written.
constexpr std::string_view yes = "yes";
// Setters take these two exact spellings before any normalizing, and writers use them for English
// output.
constexpr std::string_view no = "no";
constexpr std::string_view chineseYes = "是";
constexpr std::string_view chineseNo = "否";
// Matched against the normalized cell, so "Y", " TRUE " and the full-width forms of these words
// also tick the box.
constexpr std::array<std::string_view, 6> yesWords{yes, "true", "1", "y", chineseYes, "有"};
constexpr std::array<std::string_view, 6> noWords{no, "false", "0", "n", chineseNo, "无"};
// Joins the accepted words in refusal messages, for example "1、2、3".
constexpr std::string_view listSeparator = "、";

// Assumes the control exists; the callers only pass captionControl names taken from the options
// table.
std::string_view caption(std::string_view control) { return findControl(control)->caption; }

}  // namespace

ControlKind optionKind(const BuildingOption& option) {
    // Built once on first call. The kinds are looked up by index, so they follow the order of the
    // options table.
    static const std::array<ControlKind, std::size(options)> kinds = [] {
        std::array<ControlKind, std::size(options)> found{};
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Control* control = findControl(options[i].control);
            found[i] = control ? control->kind : ControlKind::label;
        }
        return found;
    }();
    // Index is the option's position in options; for the label (index 0) this gives
    // ControlKind::label.
    return kinds[static_cast<std::size_t>(&option - options)];
}

namespace {

// Full-width forms folded, blanks around cut off, Latin letters in lower case: the text as two
// spellings of one word compare.
std::string normalized(std::string_view text) {
    // Folding comes first, so full-width letters are lowered and trimmed like ASCII ones.
    std::string folded = foldFullWidth(text);
    const std::size_t first = folded.find_first_not_of(" \t\r\n");
    // An all-blank text becomes empty, and setters take an empty result as "leave the window's
    // own".
    if (first == std::string::npos) return {};
    // Trims to the last non-blank byte, so for example "  Yes\t" becomes "Yes" before lowering.
    folded = folded.substr(first, folded.find_last_not_of(" \t\r\n") + 1 - first);
    for (char& ch : folded)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return folded;
}

// Nothing but blanks, the ideographic space among them.
bool isBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The ideographic space is three bytes in UTF-8. The loop skips two and its ++i skips the
        // third.
        if (text.substr(i, 3) == "\u3000") {
            i += 2;
            continue;
        }
        // Any other byte, including any other non-ASCII byte, makes the text non-blank.
        if (std::string_view(" \t\r\n").find(text[i]) == std::string_view::npos) return false;
    }
    return true;
}

bool isHeaderChinese(std::string_view writtenAs) {
    // Any byte of 0x80 or above marks a non-ASCII header, so "设计总人数" picks Chinese messages and
    // "--total" picks English ones.
    return std::any_of(writtenAs.begin(), writtenAs.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

// The button of a group that only switches its layout (reinforced concrete, whose inlet buttons
// appear in its place).
const Control* layoutSwitch(std::string_view group) {
    // The switch is the first button of the group whose value is empty; value-bearing buttons
    // never match.
    for (const Control* button : optionButtons(group))
        if (button->value.empty()) return button;
    return nullptr;
}

// A button hidden at start is reached through its group's layout switch, and its Chinese word
// names both: 混凝土高孔位.
std::string chineseWord(const Control& button) {
    // A visible button has no prefix, so its word is just its caption.
    const Control* through = button.visible ? nullptr : layoutSwitch(button.container);
    return concat({through ? through->caption : "", button.caption});
}

std::vector<std::string> acceptedWords(const Control& button) {
    // Value, caption and combined word are all normalized here, so that setChoice can compare them
    // with a normalized cell.
    std::vector<std::string> words{normalized(button.value), normalized(button.caption),
                                   normalized(chineseWord(button))};
    // Hidden buttons also accept the two captions separated by a full-width comma.
    if (const Control* through = button.visible ? nullptr : layoutSwitch(button.container))
        words.push_back(normalized(concat({through->caption, "，", button.caption})));
    return words;
}

// Each option button that stands for a value, with the words that choose it; made once.
struct ButtonWords {
    const Control* button;
    std::vector<std::string> words;
    std::optional<double> number;  // the hours or days it stands for
};

// Built once from controls(). Buttons with an empty value, such as layout switches, are left out,
// so a cell can never choose one directly.
const std::vector<ButtonWords>& buttonWords() {
    static const std::vector<ButtonWords> all = [] {
        std::vector<ButtonWords> made;
        for (const Control& each : controls())
            if (each.kind == ControlKind::optionButton && !each.value.empty())
                made.push_back({&each, acceptedWords(each), parseStrictNumber(each.value)});
        return made;
    }();
    return all;
}

std::string joined(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& word : words) {
        if (!list.empty()) list += listSeparator;
        list += word;
    }
    return list;
}

Refusal badValue(const BuildingOption& option, std::string_view writtenAs, std::string_view value,
                 std::string_view accepted) {
    // The code is the option name followed by the invalid suffix, so a refusal names its option.
    return {concat({option.name, refusal::invalidSuffix}),
            concat({writtenAs, "：无效的值“", value, "”，可选：", accepted})};
}

std::optional<double> numberIn(std::string_view word) {
    // Only a word starting with a digit, sign or dot is tried as a number, so class names and
    // button words never reach plainNumberText.
    if (word.empty() || std::string_view("0123456789+-.").find(word[0]) == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::string> plain = plainNumberText(word);
    return plain ? parseStrictNumber(*plain) : std::nullopt;
}

std::string numberWord(int number) { return numberToText(static_cast<double>(number)); }

std::vector<std::string> classWords(Language language) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < buildingClassNames.size(); ++i) {
        // Classes are written from 1, while Building::buildingClass counts from 0.
        words.push_back(numberWord(static_cast<int>(i) + 1));
        if (language == Language::chinese) words.back() += concat({" ", buildingClassNames[i]});
    }
    return words;
}

std::optional<Refusal> setClass(Building& building, const BuildingOption& option,
                                std::string_view value, std::string_view writtenAs) {
    // Fast path for a single digit in range. With three names, "1" to "3" give entries 0 to 2, and
    // "4" falls through to the full check.
    if (value.size() == 1 && value[0] >= '1' &&
        value[0] < static_cast<char>('1' + buildingClassNames.size())) {
        building.buildingClass = value[0] - '1';
        return std::nullopt;
    }
    const std::string word = normalized(value);
    // A blank cell leaves buildingClass unset, so playBuilding keeps the class the window shows.
    if (word.empty()) return std::nullopt;
    const std::optional<double> number = numberIn(word);
    for (std::size_t i = 0; i < buildingClassNames.size(); ++i) {
        // The names hold no Latin letter and no full-width form: they are their own spelling.
        if ((number && *number == static_cast<double>(i + 1)) || word == buildingClassNames[i]) {
            building.buildingClass = static_cast<int>(i);
            return std::nullopt;
        }
    }
    // The list in the message follows the header's language: plain numbers for English, numbers
    // with names for Chinese.
    const Language language = isHeaderChinese(writtenAs) ? Language::chinese : Language::english;
    return badValue(option, writtenAs, value, joined(classWords(language)));
}

// A box's text longer than the box takes; `value` is the text as the user wrote it.
std::optional<Refusal> tooLong(const BuildingOption& option, std::string_view text,
                               std::string_view value, std::string_view writtenAs) {
    const int limit = findControl(option.control)->maxLength;
    // A limit of zero or less means the box takes any length. Length counts UTF-16 units, so one
    // Chinese character counts as one.
    if (limit <= 0 || utf16Length(text) <= static_cast<std::size_t>(limit)) return std::nullopt;
    return Refusal{
        concat({option.name, refusal::tooLongSuffix}),
        concat({writtenAs, "：“", value, "”过长，输入框最多", numberWord(limit), "个字符"})};
}

std::optional<Refusal> setNumber(Building& building, const BuildingOption& option,
                                 std::string_view value, std::string_view writtenAs) {
    // Checks blanks on the raw text, so a cell holding only an ideographic space is blank too.
    if (isBlank(value)) {
        // An empty count of users is derived; an empty total or quota is typed, as the window
        // then answers it.
        if (option.control != c::actualUsers) building.typed.emplace_back(option.control, "");
        return std::nullopt;
    }
    // Needs the whole text to be a number. The plain form, for example "1200" from "1,200" or
    // "８００", is what gets typed and measured.
    const std::optional<std::string> plain = plainNumberText(value);
    if (!plain)
        return Refusal{
            concat({option.name, refusal::invalidSuffix}),
            concat({writtenAs, "：无效的值“", value, "”，应为一个数，如 800、1,200 或 ８００"})};
    // The message quotes the text as written, while the limit applies to the plain form.
    if (auto refused = tooLong(option, *plain, value, writtenAs)) return refused;
    building.typed.emplace_back(option.control, *plain);
    return std::nullopt;
}

std::optional<Refusal> setChoice(Building& building, const BuildingOption& option,
                                 std::string_view value, std::string_view writtenAs) {
    // Most cells spell a value exactly as the command line does.
    for (const ButtonWords& each : buttonWords()) {
        // The raw text is compared with no normalizing, so a value spelled as the command line
        // writes it skips building the word.
        if (sameName(each.button->container, option.control) && value == each.button->value) {
            building.chosen.push_back(each.button->name);
            return std::nullopt;
        }
    }
    const std::string word = normalized(value);
    if (word.empty()) return std::nullopt;
    const std::optional<double> number = numberIn(word);
    // Second pass, on the normalized word. For example, if a button's value reads as 12, then
    // "12.0" chooses it through the numeric test.
    for (const auto& [button, words, buttonNumber] : buttonWords()) {
        if (!sameName(button->container, option.control)) continue;
        // Needs a number from the cell, so two non-numeric sides never count as equal.
        const bool sameNumber = number && buttonNumber == number;
        if (sameNumber || std::find(words.begin(), words.end(), word) != words.end()) {
            building.chosen.push_back(button->name);
            return std::nullopt;
        }
    }
    // Lists only this group's value buttons, with Chinese words for a Chinese header and values
    // otherwise.
    std::vector<std::string> listed;
    for (const ButtonWords& each : buttonWords())
        if (sameName(each.button->container, option.control))
            listed.push_back(isHeaderChinese(writtenAs) ? chineseWord(*each.button)
                                                        : std::string(each.button->value));
    return badValue(option, writtenAs, value, joined(listed));
}

std::optional<Refusal> setCheck(Building& building, const BuildingOption& option,
                                std::string_view value, std::string_view writtenAs) {
    if (value == yes || value == no) {
        building.ticked.emplace_back(option.control, value == yes);
        return std::nullopt;
    }
    const std::string word = normalized(value);
    // A blank cell ticks nothing, leaving the box as the window has it.
    if (word.empty()) return std::nullopt;
    // Yes words are tried before no words; the two sets share no word.
    for (const auto& [words, ticked] : {std::pair{yesWords, true}, std::pair{noWords, false}}) {
        if (std::find(words.begin(), words.end(), word) != words.end()) {
            building.ticked.emplace_back(option.control, ticked);
            return std::nullopt;
        }
    }
    // The English list names only part of the accepted words, for example not "y" and "n".
    return badValue(option, writtenAs, value,
                    isHeaderChinese(writtenAs) ? "是、否、有、无" : "yes、no、true、false、1、0");
}

// Edit distance between two texts, counted in characters.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // Splits UTF-8 into characters, since continuation bytes (10xxxxxx) stay with their lead byte;
    // a Chinese character then costs one edit, not three.
    const auto characters = [](std::string_view text) {
        std::vector<std::string_view> split;
        for (std::size_t start = 0, end; start < text.size(); start = end) {
            end = start + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            split.push_back(text.substr(start, end - start));
        }
        return split;
    };
    const auto left = characters(a);
    const auto right = characters(b);
    // Single-row Levenshtein: row holds distances from the previous prefix of a to each prefix of
    // b.
    std::vector<std::size_t> row(right.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= left.size(); ++i) {
        // diagonal holds the previous row's value at j-1, which is needed for the substitution
        // cost once row[j-1] has been overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= right.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (left[i - 1] == right[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // For example, "totl" against "total" gives 1.
    return row.back();
}

}  // namespace

std::span<const BuildingOption> buildingOptions() { return options; }

const BuildingOption* findBuildingOption(std::string_view name) {
    // Exact match, with no normalizing; headers go through optionForHeader instead.
    for (const BuildingOption& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

std::string_view optionCaption(const BuildingOption& option, Language language) {
    if (language == Language::english) return option.name;
    // Only the label has no caption control, so it alone uses labelCaption.
    return option.captionControl.empty() ? labelCaption : caption(option.captionControl);
}

const BuildingOption* optionForHeader(std::string_view header) {
    const std::string written = normalized(header);
    // The label names the building, as the sheet's 子项名称 does.
    if (written == sheetText::building) return findBuildingOption(optionName::label);
    for (const BuildingOption& option : options)
        if (written == option.name || written == optionCaption(option, Language::chinese))
            return &option;
    return nullptr;
}

const ProjectField* projectFieldForHeader(std::string_view header) {
    const std::string written = normalized(header);
    for (const ProjectField& field : projectFields)
        if (field.member != &ProjectInfo::building &&
            (written == normalized(field.key) || written == field.caption))
            return &field;
    return nullptr;
}

std::string_view closestHeader(std::string_view header) {
    const std::string written = normalized(header);
    std::string_view closest;
    // Starts at the largest value, so the first name always wins; after that, ties keep the
    // earlier option and English before Chinese.
    std::size_t best = std::string_view::npos;
    for (const BuildingOption& option : options) {
        for (const Language language : {Language::english, Language::chinese}) {
            const std::string_view name = optionCaption(option, language);
            const std::size_t distance = editDistance(written, name);
            if (distance < best) {
                best = distance;
                closest = name;
            }
        }
    }
    return closest;
}

const BuildingOption* optionOfControl(std::string_view control) {
    for (const BuildingOption& option : options)
        if (!option.control.empty() && option.control == control) return &option;
    return nullptr;
}

std::optional<Refusal> setBuildingOption(Building& building, const BuildingOption& option,
                                         std::string_view value, std::string_view writtenAs) {
    if (option.control.empty()) {
        // The label is stored verbatim, without trimming or folding.
        building.label = value;
        return std::nullopt;
    }
    switch (optionKind(option)) {
        case ControlKind::dropDown:
            return setClass(building, option, value, writtenAs);
        case ControlKind::textBox:
            return setNumber(building, option, value, writtenAs);
        case ControlKind::frame:
            return setChoice(building, option, value, writtenAs);
        case ControlKind::checkBox:
            return setCheck(building, option, value, writtenAs);
        // Any other kind, such as a plain label, accepts the text and sets nothing.
        default:
            return std::nullopt;
    }
}

Reaction playBuilding(WindowModel& window, const Building& building) {
    const auto typeInto = [&](bool total) {
        for (const auto& [box, text] : building.typed)
            if ((box == c::totalPersons) == total) window.textEdited(box, text);
    };
    // The total is typed before the class, so choosing the class sees the total and can refuse a
    // large one; the other boxes come after.
    typeInto(true);
    const Reaction classChosen =
        window.buildingClassChosen(building.buildingClass.value_or(window.buildingClass()));
    typeInto(false);
    for (std::string_view button : building.chosen) {
        // A hidden button first needs its group's layout switch pressed to appear, as a user would
        // do.
        if (!window.state(button).visible)
            if (const Control* through = layoutSwitch(findControl(button)->container))
                window.optionChosen(through->name);
        window.optionChosen(button);
    }
    // Check boxes come last, after every button has been chosen.
    for (const auto& [box, ticked] : building.ticked) window.checkSet(box, ticked);

    // Refused with the class, the building is not calculated: the window has emptied the total.
    return classChosen.notice.empty() ? window.pressed(c::calculate) : classChosen;
}

bool hasControlCharacter(std::string_view text) {
    // Tab, CR and LF count as control characters too, so a multi-line or tabbed text is refused.
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
}

std::optional<Refusal> readTypedAsNumbers(Building& building) {
    // Takes the typed list out and then re-adds each box through setNumber. On a refusal, typed
    // keeps only the boxes read before it.
    const auto typed = std::exchange(building.typed, {});
    for (const auto& [box, text] : typed) {
        // Dereferenced without a check: each typed box must be one an option sets.
        const BuildingOption& option = *optionOfControl(box);
        if (auto refused =
                setNumber(building, option, text, optionCaption(option, Language::chinese)))
            return refused;
    }
    return std::nullopt;
}

std::optional<Refusal> setBoxText(Building& building, const BuildingOption& option,
                                  std::string_view text, std::string_view writtenAs) {
    // Only text boxes keep their saved text as it is; classes, choices and ticks are read as cells
    // are.
    if (optionKind(option) != ControlKind::textBox)
        return setBuildingOption(building, option, text, writtenAs);
    // A box holds one line of text, as typed.
    if (hasControlCharacter(text))
        return Refusal{concat({option.name, refusal::invalidSuffix}),
                       concat({writtenAs, "：含有控制字符"})};
    // Here the measured text and the quoted text are the same, since the box keeps what was typed.
    if (auto refused = tooLong(option, text, text, writtenAs)) return refused;
    building.typed.emplace_back(option.control, text);
    return std::nullopt;
}

BuildingOutcome BuildingReplay::replay(const Building& building) {
    // Each building starts from a copy of the start window, so nothing carries over from the
    // previous building.
    window_ = start_;
    BuildingOutcome outcome{&building, &window_, false, {}, {}, {}};
    const Reaction reaction = playBuilding(window_, building);
    if (!reaction.notice.empty()) {
        outcome.code = reaction.noticeCode;
        outcome.message = reaction.notice;
        const Control* focused = findControl(reaction.focus);
        // Without a focused control, the notice is pinned to the total box.
        outcome.control = focused ? focused->name : c::totalPersons;
        // Users the window derived stand for the total they were derived from.
        const bool usersTyped =
            std::any_of(building.typed.begin(), building.typed.end(),
                        [](const auto& typed) { return typed.first == c::actualUsers; });
        // The users box is blamed only when the user typed it; otherwise the blame moves to the
        // total.
        if (outcome.control == c::actualUsers && !usersTyped) outcome.control = c::totalPersons;
    } else if (reaction.calculated) {
        outcome.calculated = true;
    } else {
        outcome.code = refusal::totalEmpty.code;
        outcome.message = refusal::totalEmpty.text;
        outcome.control = c::totalPersons;
    }
    return outcome;
}

std::string windowValue(const WindowModel& window, const BuildingOption& option,
                        Language language) {
    switch (optionKind(option)) {
        case ControlKind::dropDown: {
            const int entry = window.buildingClass();
            // English gives the 1-based entry number, for example "2" for entry 1; Chinese gives
            // the class name.
            return language == Language::english
                       ? numberWord(entry + 1)
                       : std::string(buildingClassNames[static_cast<std::size_t>(entry)]);
        }
        case ControlKind::textBox:
            return window.state(option.control).text;
        case ControlKind::frame: {
            const Control* button = findControl(window.chosenOption(option.control));
            // A group with no chosen button writes an empty value.
            if (!button) return {};
            return language == Language::english ? std::string(button->value)
                                                 : chineseWord(*button);
        }
        case ControlKind::checkBox: {
            const bool ticked = window.state(option.control).checked;
            return std::string(language == Language::english ? (ticked ? yes : no)
                                                             : (ticked ? chineseYes : chineseNo));
        }
        default:
            return {};
    }
}

std::string inputText(const BuildingOutcome& outcome, const BuildingOption& option,
                      Language language) {
    if (option.control.empty()) return outcome.building->label;
    // What was typed, even where the window then emptied it (a refused total).
    for (auto typed = outcome.building->typed.rbegin(); typed != outcome.building->typed.rend();
         ++typed)
        if (typed->first == option.control) return typed->second;
    // Untyped options, and every non-box option, fall back to the value the window holds.
    return windowValue(*outcome.window, option, language);
}

std::vector<std::pair<std::string, std::string>> optionChoices(const BuildingOption& option) {
    std::vector<std::pair<std::string, std::string>> choices;
    switch (optionKind(option)) {
        case ControlKind::dropDown:
            for (std::size_t i = 0; i < buildingClassNames.size(); ++i)
                choices.emplace_back(numberWord(static_cast<int>(i) + 1), buildingClassNames[i]);
            break;
        case ControlKind::frame:
            // Layout switches have no value, so they never appear as choices.
            for (const ButtonWords& each : buttonWords())
                if (sameName(each.button->container, option.control))
                    choices.emplace_back(each.button->value, chineseWord(*each.button));
            break;
        case ControlKind::checkBox:
            choices.emplace_back(yes, chineseYes);
            choices.emplace_back(no, chineseNo);
            break;
        // Text boxes and the label have no fixed choices and give an empty list.
        default:
            break;
    }
    return choices;
}

}  // namespace tarnvik
