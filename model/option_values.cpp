/*
 * Reads the texts a person writes for a building's options into the building's label, class, typed
 * texts, chosen buttons and ticks, and writes a window's state back as such texts. readOptionValue
 * dispatches on the option's control kind. The choice and tick readers first try the command
 * line's exact spelling and then compare normalizedWord forms, while the class reader first takes
 * a single digit. When nothing matches, a Refusal lists the accepted words in the language of
 * writtenAs. The tickWords table and the buttonWords list, the latter built once from controls(),
 * serve both the reading and the writing back.
 */
#include "model/option_values.h"

#include "engine/building_class.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"
#include "model/controls.h"

#include <algorithm>

namespace tarnvik {
namespace {

namespace c = control;

// A tick as spreadsheets and people write it. Every word is read; the listed ones are named when a
// value is refused, and the first of each language for either tick is the one written.
struct TickWord {
    std::string_view word;
    bool ticked;
    // Picks both the refusal list a word joins and the language tickWord writes it in.
    Language language;
    // Whether refusals list the word; unlisted words are still read.
    bool listed;
};
// Order matters. tickWord takes the first match for each tick and language, so yes/no and 是/否 are
// the words written, and tickSynonyms walks the table in pairs, so each ticked word must be
// followed by its unticked one.
constexpr TickWord tickWords[] = {
    {yesWord, true, Language::english, true}, {noWord, false, Language::english, true},
    {"true", true, Language::english, true},  {"false", false, Language::english, true},
    {"1", true, Language::english, true},     {"0", false, Language::english, true},
    {"y", true, Language::english, false},    {"n", false, Language::english, false},
    {"是", true, Language::chinese, true},    {"否", false, Language::chinese, true},
    {"有", true, Language::chinese, true},    {"无", false, Language::chinese, true},
};

std::string_view tickWord(bool ticked, Language language) {
    for (const TickWord& each : tickWords)
        if (each.ticked == ticked && each.language == language) return each.word;
    // Reached by neither language with the table as it stands.
    return {};
}

}  // namespace

bool isBlankText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "\u3000") {
            i += 2;
            continue;
        }
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
    }
    return true;
}

// " YES " gives "yes". Only ASCII blanks are trimmed after folding, and only ASCII letters are
// lowered.
std::string normalizedWord(std::string_view text) {
    std::string folded = foldFullWidth(text);
    const std::size_t first = folded.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    folded = folded.substr(first, folded.find_last_not_of(" \t\r\n") + 1 - first);
    for (char& ch : folded)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return folded;
}

namespace {

// Any non-ASCII byte makes the name Chinese: "--total" is English and "设计总人数" is Chinese.
Language languageOf(std::string_view writtenAs) {
    return isAscii(writtenAs) ? Language::english : Language::chinese;
}

// A button hidden at start is reached through its group's layout switch, and its Chinese word
// names both: 混凝土高孔位.
std::string chineseWord(const Control& button) {
    // When the button is visible, or layoutSwitch finds none, the caption stands alone.
    const Control* through = button.visible ? nullptr : layoutSwitch(button.container);
    return concat({through ? through->caption : "", button.caption});
}

std::vector<std::string> acceptedWords(const Control& button) {
    // All words are normalized, so they compare with normalizedWord of the input. A hidden button
    // also accepts its switch's caption and its own joined by "，".
    std::vector<std::string> words{normalizedWord(button.value), normalizedWord(button.caption),
                                   normalizedWord(chineseWord(button))};
    if (const Control* through = button.visible ? nullptr : layoutSwitch(button.container))
        words.push_back(normalizedWord(concat({through->caption, "，", button.caption})));
    return words;
}

// Each option button that stands for a value, with the words that choose it; made once.
struct ButtonWords {
    const Control* button;
    std::vector<std::string> words;
    std::optional<double> number;  // the hours or days it stands for
};

const std::vector<ButtonWords>& buttonWords() {
    // Built on the first call and kept. Its pointers point into what controls() returns and stay
    // valid only as long as that does.
    static const std::vector<ButtonWords> all = [] {
        std::vector<ButtonWords> made;
        for (const Control& each : controls())
            if (each.kind == ControlKind::optionButton && !each.value.empty())
                made.push_back({&each, acceptedWords(each), parseStrictNumber(each.value)});
        return made;
    }();
    return all;
}

Refusal badChoice(const BuildingOption& option, std::string_view writtenAs, std::string_view value,
                  std::string_view accepted) {
    return invalidValue(option.name, writtenAs, value, concat({"可选：", accepted}));
}

std::optional<double> numberIn(std::string_view word) {
    // Only words that start with a digit, sign or point are tried as numbers, so a caption is
    // never taken for one.
    if (word.empty() || std::string_view("0123456789+-.").find(word[0]) == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::string> plain = plainNumberText(word);
    return plain ? parseStrictNumber(*plain) : std::nullopt;
}

std::string numberWord(int number) { return numberToText(static_cast<double>(number)); }

// English gives "1", "2", …; Chinese adds the class's name after a space, as in "1 " followed by
// the first name.
std::vector<std::string> classWords(Language language) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < buildingClassNames.size(); ++i) {
        words.push_back(numberWord(static_cast<int>(i) + 1));
        if (language == Language::chinese) words.back() += concat({" ", buildingClassNames[i]});
    }
    return words;
}

std::optional<Refusal> readClass(Building& building, const BuildingOption& option,
                                 std::string_view value, std::string_view writtenAs) {
    // "3" sets class index 2. Digits beyond the class count fall through to the general reading
    // below.
    if (value.size() == 1 && value[0] >= '1' &&
        value[0] < static_cast<char>('1' + buildingClassNames.size())) {
        building.buildingClass = value[0] - '1';
        return std::nullopt;
    }
    std::string word = normalizedWord(value);
    // A blank value leaves the window's class as it is, without refusal.
    if (word.empty()) return std::nullopt;
    // The window captions the fourth class with 其它; most people write the commoner 其他.
    for (std::size_t at; (at = word.find("其他")) != std::string::npos;)
        word.replace(at, 6, "其它");
    const std::optional<double> number = numberIn(word);
    for (std::size_t i = 0; i < buildingClassNames.size(); ++i) {
        // The names hold no Latin letter and no full-width form: they are their own spelling.
        if ((number && *number == static_cast<double>(i + 1)) || word == buildingClassNames[i]) {
            building.buildingClass = static_cast<int>(i);
            return std::nullopt;
        }
    }
    // The classes' names hold 、 themselves: listed in Chinese, they are set apart by ；.
    const Language language = languageOf(writtenAs);
    return badChoice(
        option, writtenAs, value,
        joined(classWords(language), language == Language::chinese ? "；" : listSeparator));
}

// A box's text longer than the box takes; `value` is the text as the user wrote it.
std::optional<Refusal> tooLong(const BuildingOption& option, std::string_view text,
                               std::string_view value, std::string_view writtenAs) {
    // Assumes option.control names a control. Length is measured in UTF-16 code units against its
    // maxLength; a limit of 0 or less means no limit.
    const int limit = findControl(option.control)->maxLength;
    if (limit <= 0 || utf16Length(text) <= static_cast<std::size_t>(limit)) return std::nullopt;
    return Refusal{
        concat({option.name, refusal::tooLongSuffix}),
        concat({writtenAs, "：“", value, "”过长，输入框最多", numberWord(limit), "个字符"})};
}

std::optional<Refusal> readNumber(Building& building, const BuildingOption& option,
                                  std::string_view value, std::string_view writtenAs) {
    if (isBlankText(value)) {
        // An empty count of users is derived; an empty total or quota is typed, as the window
        // then answers it.
        if (option.control != c::actualUsers) building.typed.emplace_back(option.control, "");
        return std::nullopt;
    }
    const std::optional<std::string> plain = plainNumberText(value);
    if (!plain)
        return invalidValue(option.name, writtenAs, value, "应为一个数，如 800、1,200 或 ８００");
    // A number longer than its box as written ("200.0" from a column formatted 0.0) is typed as
    // the number it is, where that fits the box.
    std::string typed = *plain;
    // Tried once more as numberToText writes the parsed value. If even that does not fit, the
    // refusal quotes the value as the user wrote it.
    if (tooLong(option, typed, value, writtenAs)) typed = numberToText(parseStrictNumber(typed));
    if (auto refused = tooLong(option, typed, value, writtenAs)) return refused;
    building.typed.emplace_back(option.control, std::move(typed));
    return std::nullopt;
}

std::optional<Refusal> readTypedText(Building& building, const BuildingOption& option,
                                     std::string_view text, std::string_view writtenAs) {
    // No number check here: the text is kept as typed and refused only for its length.
    if (auto refused = tooLong(option, text, text, writtenAs)) return refused;
    building.typed.emplace_back(option.control, text);
    return std::nullopt;
}

std::optional<Refusal> readChoice(Building& building, const BuildingOption& option,
                                  std::string_view value, std::string_view writtenAs) {
    // Most cells spell a value exactly as the command line does.
    for (const ButtonWords& each : buttonWords()) {
        // This first pass compares the raw value with each button's value in this option's frame
        // only.
        if (sameName(each.button->container, option.control) && value == each.button->value) {
            building.chosen.push_back(each.button->name);
            return std::nullopt;
        }
    }
    const std::string word = normalizedWord(value);
    if (word.empty()) return std::nullopt;
    const std::optional<double> number = numberIn(word);
    for (const auto& [button, words, buttonNumber] : buttonWords()) {
        if (!sameName(button->container, option.control)) continue;
        // number is checked first because two empty optionals compare equal, which would match any
        // button without a number. A cell reading 24.0 matches a button whose value reads as 24.
        const bool sameNumber = number && buttonNumber == number;
        if (sameNumber || std::find(words.begin(), words.end(), word) != words.end()) {
            building.chosen.push_back(button->name);
            return std::nullopt;
        }
    }
    // Listed in the order controls() holds them: values in English, captions with their switch in
    // Chinese.
    std::vector<std::string> listed;
    for (const ButtonWords& each : buttonWords())
        if (sameName(each.button->container, option.control))
            listed.push_back(languageOf(writtenAs) == Language::chinese
                                 ? chineseWord(*each.button)
                                 : std::string(each.button->value));
    return badChoice(option, writtenAs, value, joined(listed));
}

std::optional<Refusal> readTick(Building& building, const BuildingOption& option,
                                std::string_view value, std::string_view writtenAs) {
    // Records the first table entry spelled as the word. Its caller passes normalized text, so
    // "YES" ticks.
    const auto tick = [&](std::string_view word) {
        for (const TickWord& each : tickWords) {
            if (each.word != word) continue;
            building.ticked.emplace_back(option.control, each.ticked);
            return true;
        }
        return false;
    };
    // Most cells spell it as the command line does; others as people write it.
    if (value == yesWord || value == noWord) {
        tick(value);
        return std::nullopt;
    }
    const std::string word = normalizedWord(value);
    // A blank value records no tick, and the window keeps its own.
    if (word.empty() || tick(word)) return std::nullopt;
    std::vector<std::string_view> listed;
    for (const TickWord& each : tickWords)
        if (each.listed && each.language == languageOf(writtenAs)) listed.push_back(each.word);
    return badChoice(option, writtenAs, value, joined(listed));
}

}  // namespace

std::optional<Refusal> readOptionValue(Building& building, const BuildingOption& option,
                                       std::string_view value, std::string_view writtenAs,
                                       Reading reading) {
    // An option without a control is the building's label, stored as given without any check.
    if (option.control.empty()) {
        building.label = value;
        return std::nullopt;
    }
    switch (optionKind(option)) {
        case ControlKind::dropDown:
            return readClass(building, option, value, writtenAs);
        case ControlKind::textBox:
            // Reading only matters for text boxes; choices and ticks are read the same either way.
            return reading == Reading::strict ? readNumber(building, option, value, writtenAs)
                                              : readTypedText(building, option, value, writtenAs);
        case ControlKind::frame:
            return readChoice(building, option, value, writtenAs);
        case ControlKind::checkBox:
            return readTick(building, option, value, writtenAs);
        // Other control kinds are ignored, without a refusal.
        default:
            return std::nullopt;
    }
}

std::string windowValue(const WindowModel& window, const BuildingOption& option,
                        Language language) {
    switch (optionKind(option)) {
        case ControlKind::dropDown: {
            // Taken as a valid index into buildingClassNames. English writes the class's number,
            // from 1, and Chinese its name.
            const int entry = window.buildingClass();
            return language == Language::english
                       ? numberWord(entry + 1)
                       : std::string(buildingClassNames[static_cast<std::size_t>(entry)]);
        }
        case ControlKind::textBox:
            return window.state(option.control).text;
        case ControlKind::frame: {
            const Control* button = findControl(window.chosenOption(option.control));
            // A frame with no chosen button gives empty text.
            if (!button) return {};
            return language == Language::english ? std::string(button->value)
                                                 : chineseWord(*button);
        }
        case ControlKind::checkBox:
            return std::string(tickWord(window.state(option.control).checked, language));
        default:
            return {};
    }
}

std::string echoedInput(const BuildingOutcome& outcome, const BuildingOption& option,
                        Language language) {
    if (option.control.empty()) return outcome.building->label;
    // What was typed, even where the window then emptied it (a refused total).
    for (auto typed = outcome.building->typed.rbegin(); typed != outcome.building->typed.rend();
         ++typed)
        if (typed->first == option.control) return typed->second;
    return windowValue(*outcome.window, option, language);
}

std::string tickSynonyms() {
    std::vector<std::string> pairs;
    // Steps a pair at a time and leaves out the pairs whose ticked word tickWord writes, yes/no
    // and 是/否, which leaves the four other pairs.
    for (std::size_t i = 0; i + 1 < std::size(tickWords); i += 2) {
        const TickWord& yes = tickWords[i];
        if (yes.word == tickWord(true, yes.language)) continue;  // the word written
        pairs.push_back(concat({yes.word, "/", tickWords[i + 1].word}));
    }
    return joined(pairs);
}

// A text box has no choices and gets an empty list. A check box gets one pair for ticked and one
// for unticked, each as English and Chinese.
std::vector<std::pair<std::string, std::string>> optionChoices(const BuildingOption& option) {
    std::vector<std::pair<std::string, std::string>> choices;
    switch (optionKind(option)) {
        case ControlKind::dropDown:
            for (std::size_t i = 0; i < buildingClassNames.size(); ++i)
                choices.emplace_back(numberWord(static_cast<int>(i) + 1), buildingClassNames[i]);
            break;
        case ControlKind::frame:
            for (const ButtonWords& each : buttonWords())
                if (sameName(each.button->container, option.control))
                    choices.emplace_back(each.button->value, chineseWord(*each.button));
            break;
        case ControlKind::checkBox:
            for (const bool ticked : {true, false})
                choices.emplace_back(tickWord(ticked, Language::english),
                                     tickWord(ticked, Language::chinese));
            break;
        default:
            break;
    }
    return choices;
}

}  // namespace tarnvik
