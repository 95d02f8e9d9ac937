/*
 * Writes the window's inputs, and for a file its project fields, as a small JSON text or as a link
 * fragment. Reads either form back into a SavedCalculation, stopping at the first fault with a
 * Refusal whose message is in Chinese. savedInputs feeds both writers. readInput is the single
 * path by which each input of a file or link is checked and turned into an act on the Building.
 * openCalculation then resets the window, sets any project and plays those acts.
 */
#include "model/calculation_file.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"
#include "model/json_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarnvik {
namespace {

namespace member {
// Top-level member names the reader looks up; calculationFileText writes the same names as
// literals, so a rename must be made in both places.
constexpr std::string_view format = "format";
constexpr std::string_view version = "version";
constexpr std::string_view inputs = "inputs";
constexpr std::string_view project = "project";
}  // namespace member

// Wraps a name in Chinese-style quotation marks for refusal messages, e.g. version becomes
// “version”.
std::string quoted(std::string_view text) { return concat({"“", text, "”"}); }

// The inputs a saved calculation holds, each with its text as the window holds it; the count of
// users only when the user typed it, since a derived one follows the total.
std::vector<std::pair<std::string_view, std::string>> savedInputs(const WindowModel& window) {
    std::vector<std::pair<std::string_view, std::string>> inputs;
    for (const BuildingOption& option : buildingOptions()) {
        // An option with no control has no box to save; readInput refuses such a name, so the
        // writers and the readers agree.
        if (option.control.empty()) continue;
        if (option.name == optionName::users && !window.actualUsersTyped()) continue;
        // The text is asked for in Language::english, whatever language the window shows.
        inputs.emplace_back(option.name, windowValue(window, option, Language::english));
    }
    return inputs;
}

// One input of a file or a link, by its column name; `bad` is the refusal for a name that is none.
std::optional<Refusal> readInput(Building& building, std::vector<std::string_view>& seen,
                                 std::string_view name, std::string_view text,
                                 const RefusalKind& bad, Reading reading) {
    const BuildingOption* option = findBuildingOption(name);
    // A name with no option, or with an option that has no control, is refused with the caller's
    // kind, so a file and a link each report in their own terms.
    if (!option || option->control.empty())
        return refusedWith(bad, concat({"未知的输入项", quoted(name)}));
    // A second entry for an option already read is refused; the check uses the option's own name,
    // not the name as written.
    if (std::find(seen.begin(), seen.end(), option->name) != seen.end())
        return refusedWith(bad, concat({"重复的输入项", quoted(name)}));
    seen.push_back(option->name);
    // The caption names the field in refusals; the control-character refusal below takes the
    // option's own kind, built from its name and refusal::invalidSuffix, not `bad`.
    const std::string_view caption = optionCaption(*option, Language::chinese);
    // A box holds one line of text.
    if (optionKind(*option) == ControlKind::textBox && hasControlCharacter(text))
        return Refusal{concat({option->name, refusal::invalidSuffix}),
                       concat({caption, "：含有控制字符"})};
    // `reading` chooses between as-typed and strict reading of the value, as readCalculationFile
    // describes.
    return readOptionValue(building, *option, text, caption, reading);
}

// A member's value as the text of an input: a string, or a number or true/false as written.
std::optional<std::string_view> memberText(const JsonValue& value) {
    // Numbers and booleans are taken as their written text, so "total": 800 and "total": "800"
    // give the same input; null, arrays and objects give nothing, and the caller refuses them.
    switch (value.kind) {
        case JsonValue::Kind::string:
        case JsonValue::Kind::number:
        case JsonValue::Kind::boolean:
            return value.text;
        default:
            return std::nullopt;
    }
}

std::optional<Refusal> readVersion(const JsonValue* version) {
    // A missing member, or one that is not a JSON number, yields no number and is refused below.
    const std::optional<double> number = version && version->kind == JsonValue::Kind::number
                                             ? parseStrictNumber(version->text)
                                             : std::nullopt;
    // Only a whole number from 1 up passes: 0, -1 and 1.5 are refused as a bad member.
    if (!number || *number < 1 || std::floor(*number) != *number)
        return refusedWith(refusal::calculationBadMember,
                           concat({quoted(member::version), "应为正整数"}));
    // A larger whole number, such as 2, is refused as from a newer version, quoting the text as
    // written; with savedCalculation::version at 1, only 1 is accepted.
    if (*number > savedCalculation::version)
        return refusedWith(refusal::calculationFutureVersion,
                           concat({"此文件为版本", version->text}));
    return std::nullopt;
}

std::optional<Refusal> readProject(const JsonValue& project, ProjectInfo& read) {
    // Called only when the member is present; any non-object is refused.
    if (project.kind != JsonValue::Kind::object)
        return refusedWith(refusal::calculationBadMember,
                           concat({quoted(member::project), "应为对象"}));
    // A field this version does not know is left aside: it changes no number.
    for (const ProjectField& field : projectFields) {
        const JsonValue* value = project.member(field.key);
        // An absent field keeps the value the caller's ProjectInfo already holds.
        if (!value) continue;
        // Each known field must be a string with no control characters.
        if (value->kind != JsonValue::Kind::string || hasControlCharacter(value->text))
            return refusedWith(refusal::calculationBadMember,
                               concat({field.caption, quoted(field.key), "应为一行文字"}));
        // Stored through the field's pointer to member, so projectFields alone decides which
        // ProjectInfo fields are read.
        read.*field.member = value->text;
    }
    return std::nullopt;
}

void appendPercentEncoded(std::string& link, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Letters, digits and - . _ ~ stay as they are; every other byte, including each byte of a
        // multi-byte UTF-8 character, becomes %XX in upper-case hex.
        const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                                (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                                ch == '~';
        if (unreserved) {
            link += ch;
        } else {
            link += '%';
            // Example: byte 0xE4 gives hex[14] 'E' and hex[4] '4', so "%E4"; '&' becomes "%26", so
            // a value never splits an item when the link is read.
            link += hex[byte >> 4];
            link += hex[byte & 0xF];
        }
    }
}

// The value of one hex digit in either case, or -1 for any other character.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only '%' sequences are decoded; every other character, '+' included, is copied
        // unchanged.
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Two characters must follow the '%': "%4" at the end of the text is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Example: "%E4" gives 14 × 16 + 4 = 228, one byte of a UTF-8 sequence.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // The decoded bytes as a whole must be valid UTF-8, so a lone "%FF" is refused.
    if (!isValidUtf8(decoded)) return std::nullopt;
    return decoded;
}

}  // namespace

bool namesCalculationFile(std::string_view path) {
    const std::string_view suffix = savedCalculation::fileSuffix;
    // The path must be longer than the suffix: ".tarnvik" alone is not a calculation file.
    if (path.size() <= suffix.size()) return false;
    // Compares the suffix with the path's last bytes, lower-casing only A to Z in the path, so
    // "Plan.TARNVIK" matches; the suffix itself is compared as it stands.
    return std::equal(
        suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
        [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

std::string calculationFileText(const WindowModel& window) {
    // The JSON is written by hand with two-space indentation; every input and project string,
    // names and values alike, goes through appendJsonString.
    std::string text = "{\n  \"format\": ";
    appendJsonString(text, savedCalculation::format);
    text += concat(
        {",\n  \"version\": ", numberToText(savedCalculation::version), ",\n  \"inputs\": {"});
    const auto inputs = savedInputs(window);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // The first member follows a line break alone; each later one follows a comma first.
        text += i ? ",\n    " : "\n    ";
        appendJsonString(text, inputs[i].first);
        text += ": ";
        appendJsonString(text, inputs[i].second);
    }
    text += "\n  },\n  \"project\": {";
    // Every project field is written in projectFields order, even an empty one.
    for (std::size_t i = 0; i < projectFields.size(); ++i) {
        text += i ? ",\n    " : "\n    ";
        appendJsonString(text, projectFields[i].key);
        text += ": ";
        appendJsonString(text, window.project().*projectFields[i].member);
    }
    return text + "\n  }\n}\n";
}

std::variant<SavedCalculation, Refusal> readCalculationFile(std::string_view bytes, Reading boxes) {
    // The size is checked on the raw bytes, before the byte-order mark is stripped and before any
    // parsing.
    if (bytes.size() > savedCalculation::maxFileBytes) return refused(refusal::calculationTooLarge);
    if (bytes.starts_with(utf8ByteOrderMark)) bytes.remove_prefix(utf8ByteOrderMark.size());
    const std::variant<JsonValue, JsonFault> parsed = parseJson(bytes);
    // A parse fault is reported with its line and column, then the parser's own text.
    if (const auto* fault = std::get_if<JsonFault>(&parsed))
        return refusedWith(
            refusal::calculationMalformed,
            concat({"第", numberToText(static_cast<double>(fault->line)), "行第",
                    numberToText(static_cast<double>(fault->column)), "列，", fault->what}));
    const JsonValue& root = std::get<JsonValue>(parsed);
    const JsonValue* format = root.member(member::format);
    // The format member must be a string equal to savedCalculation::format; anything else gets the
    // wrong-format refusal, before the version is looked at.
    if (!format || format->kind != JsonValue::Kind::string ||
        format->text != savedCalculation::format)
        return refused(refusal::calculationWrongFormat);
    // The version is checked before any input, so a newer file is refused as such rather than for
    // inputs this version does not know.
    if (auto refusal = readVersion(root.member(member::version))) return *refusal;

    SavedCalculation saved;
    const JsonValue* inputs = root.member(member::inputs);
    if (!inputs || inputs->kind != JsonValue::Kind::object)
        return refusedWith(refusal::calculationBadMember,
                           concat({quoted(member::inputs), "应为对象"}));
    std::vector<std::string_view> seen;
    // Inputs are read in the file's order, and the first bad one ends the reading.
    for (const auto& [name, value] : inputs->members) {
        const std::optional<std::string_view> text = memberText(value);
        if (!text)
            return refusedWith(refusal::calculationBadMember,
                               concat({"输入项", quoted(name), "应为文字或数"}));
        if (auto refusal =
                readInput(saved.building, seen, name, *text, refusal::calculationBadMember, boxes))
            return *refusal;
    }
    // The project member is optional; without it saved.project stays empty and openCalculation
    // sets no project.
    if (const JsonValue* project = root.member(member::project)) {
        saved.project.emplace();
        if (auto refusal = readProject(*project, *saved.project)) return *refusal;
    }
    return saved;
}

std::string calculationLink(const WindowModel& window) {
    // The fragment starts with the link version and adds "&name=value" for each input; names go in
    // as they are and values percent-encoded, e.g. "v1&total=800".
    std::string link(savedCalculation::linkVersion);
    for (const auto& [name, text] : savedInputs(window)) {
        link += concat({"&", name, "="});
        appendPercentEncoded(link, text);
    }
    return link;
}

std::variant<SavedCalculation, Refusal> readCalculationLink(std::string_view fragment) {
    // A leading '#' is dropped before the length is checked.
    if (fragment.starts_with('#')) fragment.remove_prefix(1);
    if (fragment.size() > savedCalculation::maxLinkBytes)
        return refusedWith(refusal::linkMalformed, "链接过长");
    // With no '&', the whole fragment is the version.
    const std::size_t versionEnd = std::min(fragment.find('&'), fragment.size());
    const std::string_view version = fragment.substr(0, versionEnd);
    if (version != savedCalculation::linkVersion) {
        // A version of 'v' and digits above the current one, such as "v2", is refused as newer;
        // anything else that is not "v1", such as "v", "x1" or "v0", is malformed.
        const std::optional<double> number =
            version.starts_with('v') && version.size() > 1 &&
                    std::all_of(version.begin() + 1, version.end(),
                                [](char ch) { return ch >= '0' && ch <= '9'; })
                ? parseStrictNumber(version.substr(1))
                : std::nullopt;
        if (number && *number > savedCalculation::version)
            return refusedWith(refusal::linkFutureVersion, concat({"此链接为版本", version}));
        return refusedWith(refusal::linkMalformed, concat({"未知的版本", quoted(version)}));
    }
    SavedCalculation saved;
    std::vector<std::string_view> seen;
    // `start` sits on an '&' or at the end; each pass steps past it and takes the item up to the
    // next '&'.
    for (std::size_t start = versionEnd; start < fragment.size();) {
        ++start;  // past the '&'
        const std::size_t end = std::min(fragment.find('&', start), fragment.size());
        const std::string_view item = fragment.substr(start, end - start);
        start = end;
        // Empty items are skipped, so "v1&&total=800" and a trailing '&' are accepted.
        if (item.empty()) continue;
        // The first '=' splits the name from the value, and later ones belong to the value; only
        // the value is percent-decoded.
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return refusedWith(refusal::linkMalformed, concat({"缺少值的项", quoted(item)}));
        const std::optional<std::string> text = percentDecoded(item.substr(equals + 1));
        if (!text)
            return refusedWith(refusal::linkMalformed, concat({"无法解码的值", quoted(item)}));
        // Links are always read with Reading::asTyped.
        if (auto refusal = readInput(saved.building, seen, item.substr(0, equals), *text,
                                     refusal::linkMalformed, Reading::asTyped))
            return *refusal;
    }
    return saved;
}

Reaction openCalculation(WindowModel& window, const SavedCalculation& saved, bool calculate) {
    // Resetting first makes the Building's acts apply to the window as start-up leaves it.
    window.startAgain();
    // The project is set before the inputs are played.
    if (saved.project) window.setProject(*saved.project);
    return playBuilding(window, saved.building, calculate);
}

std::string cannotOpenNotice(const Refusal& refusal) {
    // A fixed first line, then the refusal's own message on the next line.
    return concat({"无法打开这项计算。\n", refusal.message});
}

}  // namespace tarnvik
