/*
 * Builds the batch's output from building outcomes, refusals and shared tanks, as table rows, CSV
 * lines and JSON objects. A row holds its line number, one cell per building option, then the
 * result columns in Result's order. outcomeRow, refusalRow and tankOutputRow fill it through
 * rowParts, and outputHeader builds the matching header. addTankColumns must run last, because it
 * inserts the kind and tank cells and shifts every later index. appendCsvLine writes a row with
 * quoting and formula protection. outcomeJson, refusalJson and tankJson write the same data
 * through JsonObject.
 */
#include "batch/batch_rows.h"

#include "batch/batch_header.h"

#include "engine/building_class.h"
#include "engine/concat.h"
#include "engine/utf8_text.h"
#include "engine/numeric_text.h"
#include "engine/report.h"
#include "model/json_text.h"
#include "model/option_values.h"
#include "sheet/calculation_sheet.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace tarnvik {
namespace {

// The result columns of the batch CSV, after the row, the label and the inputs.
enum Result {
    // Each value indexes both resultColumns and a row's result cells. outputHeader's widths rely
    // on message being the last column.
    volume,
    sewageTerm,
    sludgeTerm,
    wholeVolume,
    tank,
    nominal,
    modelCode,
    atlas,
    slabLength,
    slabWidth,
    bodyLength,
    bodyWidth,
    firstOfTwo,
    firstOfThree,
    otherOfThree,
    undersized,
    code,
    message,
    resultCount
};

// Paired with Result by position; an entry moved here without moving its enum value would caption
// the wrong cells.
constexpr std::array<ColumnName, resultCount> resultColumns{{
    {"volume(m3)", "有效容积V(m3)"},
    {"sewageTerm(m3)", "污水部分Vw(m3)"},
    {"sludgeTerm(m3)", "污泥部分Vn(m3)"},
    {"wholeVolume(m3)", "取整容积(m3)"},
    {"tank", "池号"},
    {"nominal(m3)", "选用有效容积(m3)"},
    {"modelCode", "型号"},
    {"atlas", "标准图集"},
    {"L(m)", "底板长L(m)"},
    {"B(m)", "底板宽B(m)"},
    {"L3(m)", "池身长L3(m)"},
    {"B3(m)", "池身宽B3(m)"},
    {"firstOfTwo(m3)", "双格第一格(m3)"},
    {"firstOfThree(m3)", "三格第一格(m3)"},
    {"otherOfThree(m3)", "三格第二、三格各(m3)"},
    {"undersized", "容积提示"},
    {"code", "代码"},
    {"message", "说明"},
}};
constexpr ColumnName rowColumn{"row", "行号"};

// The characters that make a field quoted: the separators the reader takes, the quote, line ends.
constexpr std::array<bool, 256> quotedCharacters = [] {
    // Indexed by byte value. UTF-8 bytes of multi-byte characters are 0x80 or above and are never
    // flagged, so Chinese text alone needs no quotes.
    std::array<bool, 256> quoted{};
    for (char ch : std::string_view(",;\t\"\r\n")) quoted[static_cast<unsigned char>(ch)] = true;
    return quoted;
}();

bool needsQuotes(std::string_view text) {
    for (char ch : text)
        if (quotedCharacters[static_cast<unsigned char>(ch)]) return true;
    return false;
}

// A spreadsheet would run a text that starts like a formula; a leading apostrophe keeps it text.
// A number with its sign is a number to a spreadsheet too, and is written as it is.
bool takenForFormula(std::string_view text) {
    // "-12.5" reads as a plain number and stays as it is; "-abc" or "=SUM(A1)" gets the
    // apostrophe. Empty text is never a formula.
    if (text.empty()) return false;
    switch (text[0]) {
        case '=': case '+': case '-': case '@': case '\t': case '\r':
            return !plainNumberText(text).has_value();
        default:
            return false;
    }
}

// The inputs' units, for a workbook's header.
std::string_view unitOf(const BuildingOption& option) {
    // Only counts of people, the quota and the two periods have units; every other option gets
    // none.
    if (option.name == optionName::total || option.name == optionName::users) return "(人)";
    if (option.name == optionName::quota) return "(L/(人·d))";
    if (option.name == optionName::hours) return "(h)";
    if (option.name == optionName::days) return "(d)";
    return {};
}

// A row's result columns, each set by its name; the others stay empty.
using ResultCells = std::span<OutputCell, resultCount>;

OutputCell textCell(std::string_view text) { return {std::string(text), OutputCell::Kind::text}; }

// A cell of a row given its text; the cell's storage is kept, so that a row's cells serve the
// next row of a batch without asking for memory again.
void setCell(OutputCell& cell, std::string_view text, OutputCell::Kind kind) {
    // assign reuses the cell's capacity. width is reset so that a row's cell carries no width from
    // an earlier use.
    cell.text.assign(text);
    cell.kind = kind;
    cell.width = 0;
}

void setText(OutputCell& cell, std::string_view text) { setCell(cell, text, OutputCell::Kind::text); }

// A volume or length as the engine writes it: a number in a workbook, shown to 0.000.
void setVolume(OutputCell& cell, std::string_view digits) {
    setCell(cell, digits, OutputCell::Kind::volume);
}

// An input as the window held it: a number where it reads as one.
void setInput(OutputCell& cell, std::string_view text) {
    // Most are plain digits, or words; only the others need reading.
    std::size_t points = 0;
    // Digits with at most one point are a number without parsing: "12.5" is, "1.2.3" and "." are
    // not. Text that starts with a lower-case letter is taken as a word without parsing. Anything
    // else, such as a signed value, is left to parseStrictNumber. Empty text is a text cell.
    bool digits = !text.empty() && text != ".";
    for (char ch : text) {
        points += ch == '.';
        digits = digits && ((ch >= '0' && ch <= '9') || ch == '.');
    }
    digits = digits && points <= 1;
    const bool word = text.empty() || (text[0] >= 'a' && text[0] <= 'z');
    const bool number = digits || (!word && parseStrictNumber(text).has_value());
    setCell(cell, text, number ? OutputCell::Kind::number : OutputCell::Kind::text);
}

// The cells of a row: its line, its inputs, then its result columns, every one emptied.
struct RowParts {
    OutputCell& line;
    std::span<OutputCell> inputs;
    ResultCells results;
};

RowParts rowParts(OutputRow& row, long long line) {
    // Every cell is emptied and both flags are cleared, so a reused row keeps nothing from the
    // last one. The spans point into row.cells and are invalid once the cells are resized or
    // inserted into.
    const std::size_t inputs = buildingOptions().size();
    row.cells.resize(1 + inputs + resultCount);
    row.flagged = false;
    row.ofTank = false;
    for (OutputCell& cell : row.cells) setText(cell, {});
    setCell(row.cells[0], numberToText(static_cast<double>(line)), OutputCell::Kind::number);
    return {row.cells[0], std::span(row.cells).subspan(1, inputs),
            ResultCells(row.cells.data() + 1 + inputs, resultCount)};
}

// Only the code and message cells are set; the other result columns stay empty.
void setRefusal(RowParts parts, std::string_view code, std::string_view message) {
    setText(parts.results[Result::code], code);
    setText(parts.results[Result::message], message);
}

// Builds an object's text as keys are added. A comma is added once the text holds more than "{".
// Keys and string values are escaped. raw inserts its value unchecked, so it must already be JSON.
// close returns a closed copy and leaves the object open.
class JsonObject {
public:
    JsonObject& string(std::string_view key, std::string_view value) {
        appendKey(key);
        appendJsonString(json_, value);
        return *this;
    }
    // A number as the engine writes it, or null where there is none.
    JsonObject& number(std::string_view key, std::string_view digits) {
        // An empty text, which numberDigits gives for non-numbers, becomes null.
        return raw(key, digits.empty() ? "null" : digits);
    }
    JsonObject& raw(std::string_view key, std::string_view value) {
        appendKey(key);
        json_.append(value);
        return *this;
    }
    std::string close() { return json_ + "}"; }

private:
    void appendKey(std::string_view key) {
        json_ += json_.size() > 1 ? "," : "";
        appendJsonString(json_, key);
        json_ += ':';
    }
    std::string json_ = "{";
};

// Without a row number neither "row" nor "label" is written, and the object starts with the next
// key.
JsonObject rowJson(RowNumber row, std::string_view label) {
    JsonObject object;
    if (row) object.raw("row", numberToText(static_cast<double>(*row))).string("label", label);
    return object;
}

// A length of the catalogue without its unit: "2.9m" is 2.9.
std::string_view metres(std::string_view length) {
    // Only one trailing 'm' is removed; a length without one passes unchanged.
    return length.ends_with('m') ? length.substr(0, length.size() - 1) : length;
}

// A text that holds a number, in the engine's own digits; empty for any other text.
std::string numberDigits(std::string_view text) {
    // Rewrites a number in numberToText's form, so JSON gets the engine's digits and not the text
    // as typed.
    const std::optional<double> value = parseStrictNumber(text);
    return value ? numberToText(*value) : std::string();
}

std::string jsonStringArray(const std::vector<std::string_view>& items) {
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) json += ',';
        appendJsonString(json, items[i]);
    }
    return json + "]";
}

// Options without a control are skipped. Drop-down and text-box values become numbers, or null
// when not numeric. Check boxes come from the window's state as true or false. Other kinds are
// numbers where they parse, and strings otherwise.
std::string inputsJson(const BuildingOutcome& outcome) {
    JsonObject inputs;
    for (const BuildingOption& option : buildingOptions()) {
        if (option.control.empty()) continue;
        const std::string text = echoedInput(outcome, option, Language::english);
        switch (optionKind(option)) {
            case ControlKind::dropDown:
            case ControlKind::textBox:
                inputs.number(option.name, numberDigits(text));
                break;
            case ControlKind::checkBox:
                inputs.raw(option.name,
                           outcome.window->state(option.control).checked ? "true" : "false");
                break;
            default: {
                const std::string digits = numberDigits(text);
                if (digits.empty())
                    inputs.string(option.name, text);
                else
                    inputs.raw(option.name, digits);
            }
        }
    }
    return inputs.close();
}

void appendResultJson(JsonObject& object, const CalculationResult& result) {
    // Both branches write the same keys, with null for those that do not apply, so every result
    // object has the same shape.
    const PrintedVolumes printed = printedVolumes(result);
    object.number("volume", printed.volume)
        .number("sewageTerm", printed.sewageTerm)
        .number("sludgeTerm", printed.sludgeTerm)
        .number("wholeVolume", numberToText(result.design.wholeVolume));
    if (const auto& shares = result.compartments) {
        object.raw("tank", "null")
            .raw("nominal", "null")
            .raw("modelCode", "null")
            .string("atlas", result.atlas)
            .raw("dimensions", "null")
            .raw("compartments",
                 JsonObject()
                     .number("firstOfTwo", compartmentVolume(shares->firstOfTwo))
                     .number("firstOfThree", compartmentVolume(shares->firstOfThree))
                     .number("otherOfThree", compartmentVolume(shares->otherOfThree))
                     .close());
    } else {
        const TankSelection& selected = result.selection;
        object.number("tank", selected.tankNumber)
            .number("nominal", result.shownNominal)
            .string("modelCode", result.modelCode)
            .string("atlas", result.atlas)
            .raw("dimensions", JsonObject()
                                   .number("L", metres(selected.slabLength))
                                   .number("B", metres(selected.slabWidth))
                                   .number("L3", metres(selected.bodyLength))
                                   .number("B3", metres(selected.bodyWidth))
                                   .close())
            .raw("compartments", "null");
    }
    if (const auto note = undersizeNote(result))
        object.string("undersized", *note);
    else
        object.raw("undersized", "null");
    // The report as an array, one string per line.
    object.raw("report", jsonStringArray(reportLines(result.report)));
}

const CalculationResult& resultOf(const BuildingOutcome& outcome) {
    // Used only when the outcome is calculated, since it reads the shown calculation without
    // checking for one.
    return outcome.window->shownCalculation()->result;
}

// A result's columns.
void setResultCells(ResultCells cells, const CalculationResult& result) {
    // wholeVolume goes through setInput, which makes it a number cell rather than a volume cell.
    // In the compartments branch the tank, nominal, model and dimension cells stay empty, and in
    // the other branch the compartment cells do.
    const PrintedVolumes printed = printedVolumes(result);
    setVolume(cells[volume], printed.volume);
    setVolume(cells[sewageTerm], printed.sewageTerm);
    setVolume(cells[sludgeTerm], printed.sludgeTerm);
    setInput(cells[wholeVolume], numberToText(result.design.wholeVolume));
    setText(cells[atlas], result.atlas);
    if (const auto& shares = result.compartments) {
        setVolume(cells[firstOfTwo], compartmentVolume(shares->firstOfTwo));
        setVolume(cells[firstOfThree], compartmentVolume(shares->firstOfThree));
        setVolume(cells[otherOfThree], compartmentVolume(shares->otherOfThree));
    } else {
        const TankSelection& selected = result.selection;
        setInput(cells[tank], selected.tankNumber);
        setInput(cells[nominal], result.shownNominal);
        setText(cells[modelCode], result.modelCode);
        setVolume(cells[slabLength], metres(selected.slabLength));
        setVolume(cells[slabWidth], metres(selected.slabWidth));
        setVolume(cells[bodyLength], metres(selected.bodyLength));
        setVolume(cells[bodyWidth], metres(selected.bodyWidth));
        if (const auto note = undersizeNote(result)) setText(cells[undersized], *note);
    }
}

}  // namespace

// A row that gave no result carries its code, message and the given field, and no result keys.
std::string outcomeJson(const BuildingOutcome& outcome, RowNumber row, std::string_view field) {
    JsonObject object = rowJson(row, outcome.building->label);
    object.raw("inputs", inputsJson(outcome));
    if (!outcome.calculated)
        return object.string("code", outcome.code)
            .string("message", outcome.message)
            .string("field", field)
            .close();
    appendResultJson(object, resultOf(outcome));
    return object.close();
}

// No "inputs" key is written: a row that could not be read has no outcome to echo.
std::string refusalJson(RowNumber row, std::string_view label, const Refusal& refusal,
                        std::string_view field) {
    return rowJson(row, label)
        .string("code", refusal.code)
        .string("message", refusal.message)
        .string("field", field)
        .close();
}

// An exact comparison in both languages, the row column included. readHeader calls it with both
// the raw header and its key.
bool isResultColumn(std::string_view header) {
    for (const ColumnName& column : resultColumns)
        if (header == column.english || header == column.chinese) return true;
    return header == rowColumn.english || header == rowColumn.chinese;
}

OutputRow outputHeader(Language language, Units units) {
    // With named units each input caption gets its unit appended, such as "(人)" after the total's
    // caption.
    const bool english = language == Language::english;
    OutputRow header;
    header.cells.push_back(textCell(english ? rowColumn.english : rowColumn.chinese));
    for (const BuildingOption& option : buildingOptions()) {
        header.cells.push_back(textCell(concat(
            {optionCaption(option, language), units == Units::named ? unitOf(option) : ""})));
        // The class's and the structure's names, a label as long as most.
        if (option.name == optionName::buildingClass && !english)
            for (std::string_view name : buildingClassNames)
                header.cells.back().width = std::max(header.cells.back().width, displayWidth(name));
        if (option.name == optionName::structure && !english) header.cells.back().width = 12;
        if (option.name == optionName::label) header.cells.back().width = 16;
    }
    for (const ColumnName& column : resultColumns)
        header.cells.push_back(textCell(english ? column.english : column.chinese));
    // message is the last cell, so the atlas sits message - atlas = 17 - 7 = 10 cells before it,
    // and undersized sits 2 before it.
    header.cells[header.cells.size() - 1 - (message - atlas)].width = 10;  // the atlas
    header.cells[header.cells.size() - 1 - (message - undersized)].width = 40;
    header.cells.back().width = 60;  // the message
    return header;
}

void appendCsvLine(std::string& line, const OutputRow& row) {
    // Written straight into room made for the longest the line can be (every field quoted, every
    // character a doubled quote, a mark before each), then cut to what was written.
    std::size_t most = 2;
    for (const OutputCell& cell : row.cells) most += 2 * cell.text.size() + 4;
    // The line is appended to, so a caller may gather several lines in one string.
    const std::size_t start = line.size();
    line.resize(start + most);
    char* out = line.data() + start;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (i) *out++ = ',';
        const std::string& text = row.cells[i].text;
        // An empty cell writes nothing between its commas.
        if (text.empty()) continue;
        const bool formula =
            row.cells[i].kind == OutputCell::Kind::text && takenForFormula(text);
        // Most fields are short and plain: copied a byte at a time as they are checked.
        char* const field = out;
        bool plain = !formula;
        for (std::size_t at = 0; plain && at < text.size(); ++at) {
            plain = !quotedCharacters[static_cast<unsigned char>(text[at])];
            *out++ = text[at];
        }
        if (plain) continue;
        out = field;
        // A formula without special bytes gets only the apostrophe: "=A1" becomes '=A1, while
        // "-a,b" becomes "'-a,b" in quotes.
        const bool quoted = needsQuotes(text);
        if (quoted) *out++ = '"';
        if (formula) *out++ = '\'';
        for (char ch : text) {
            // A quote is always one of the bytes that makes a field quoted, so doubling happens
            // only inside quotes.
            if (ch == '"') *out++ = '"';
            *out++ = ch;
        }
        if (quoted) *out++ = '"';
    }
    *out++ = '\r';
    *out++ = '\n';
    // Cuts the room made above down to what was written.
    line.resize(static_cast<std::size_t>(out - line.data()));
}

std::string csvLine(const OutputRow& row) {
    std::string line;
    appendCsvLine(line, row);
    return line;
}

// The option without a control takes the building's label; every other option shows its echoed
// input in the output's language.
void outcomeRow(OutputRow& row, const BuildingOutcome& outcome, long long line,
                Language language) {
    const RowParts parts = rowParts(row, line);
    const auto options = buildingOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const BuildingOption& option = options[i];
        if (option.control.empty())
            setText(parts.inputs[i], outcome.building->label);
        else
            setInput(parts.inputs[i], echoedInput(outcome, option, language));
    }
    if (!outcome.calculated)
        setRefusal(parts, outcome.code, outcome.message);
    else
        setResultCells(parts.results, resultOf(outcome));
    // flagged is true exactly when a code was written, which only setRefusal does.
    row.flagged = !parts.results[code].text.empty();
}

// Only the first input cell holds the label; every other input stays empty.
void refusalRow(OutputRow& row, long long line, std::string_view label, const Refusal& refusal) {
    const RowParts parts = rowParts(row, line);
    setText(parts.inputs[0], label);
    setRefusal(parts, refusal.code, refusal.message);
    row.flagged = !parts.results[code].text.empty();
}

void addTankColumns(OutputRow& row, std::string_view kind, std::string_view tankName) {
    row.cells.insert(row.cells.begin() + 1, textCell(kind));
    row.cells.insert(row.cells.begin() + 2 + static_cast<long>(buildingOptions().size()),
                     textCell(tankName));
}

// Only inputs named in settingWords are filled. A tank without a result must have a refusal, since
// that branch reads it unchecked.
OutputRow tankOutputRow(const SharedTank& tank, Language language) {
    OutputRow row;
    const RowParts parts = rowParts(row, 0);
    const auto options = buildingOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto word = std::find_if(tank.settingWords.begin(), tank.settingWords.end(),
                                       [&](const auto& each) { return each.first == options[i].name; });
        if (word != tank.settingWords.end()) setInput(parts.inputs[i], word->second);
    }
    if (tank.result)
        setResultCells(parts.results, *tank.result);
    else
        setRefusal(parts, tank.refusal->code, tank.refusal->message);
    row.flagged = !parts.results[code].text.empty();
    // Cleared after rowParts wrote 0 there, so the line column is empty rather than zero.
    row.cells.front() = OutputCell{};  // a tank has no line of its own
    addTankColumns(row, tankRow.in(language), tank.name);
    return row;
}

// "rows" lists the line numbers of the tank's buildings. The comma test sees the "[" already in
// the text, so no comma comes before the first number.
std::string tankJson(const SharedTank& tank) {
    JsonObject object;
    object.string("sharedTank", tank.name);
    std::string lines = "[";
    for (long long line : tank.lines)
        lines += concat({lines.size() > 1 ? "," : "", numberToText(static_cast<double>(line))});
    object.raw("rows", lines + "]");
    if (!tank.result)
        return object.string("code", tank.refusal->code)
            .string("message", tank.refusal->message)
            .close();
    appendResultJson(object, *tank.result);
    return object.close();
}

}  // namespace tarnvik
