/*
 * Formats one batch row as CSV or JSON: for an outcome that was calculated, for one that was not,
 * or for a refusal. A CSV row holds the row number, then one cell per building option in
 * buildingOptions order, then the result columns in the order of the Result enum. Because that
 * enum indexes both resultColumns and the ResultCells array, the header from csvHeader lines up
 * with every row. JSON rows are built with JsonObject, which appends each key and value to one
 * string as it is added. Cells that echo user text pass through keptAsText first.
 */
#include "cli/batch_rows.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/report.h"
#include "model/json_text.h"
#include "model/option_values.h"
#include "sheet/calculation_sheet.h"

#include <array>
#include <vector>

namespace tarnvik {
namespace {

// The result columns of the batch CSV, after the row, the label and the inputs.
enum Result {
    // The order of these entries is the order of the result columns. resultColumns must give one
    // name pair per entry in this same order.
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
    // Not a column: it is the count of the entries above, and it sizes resultColumns and
    // ResultCells.
    resultCount
};

// A column's header in each language: csvHeader writes one of them, and isResultColumn accepts
// either.
struct ColumnName {
    std::string_view english;
    std::string_view chinese;
};

// csvHeader writes these names in array order, while outcomeCsv fills cells by enum value, so both
// orders must match.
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
// The first column of the header and of every row, before the inputs.
constexpr ColumnName rowColumn{"row", "行号"};

// Quoting is triggered by all three separators the batch reader accepts, not only by the comma
// written here. A field holding a semicolon or tab therefore stays whole if the output is read
// back with that separator. A quote or a line break also forces quoting.
bool needsQuotes(std::string_view text) {
    for (char ch : text)
        if (ch == ',' || ch == ';' || ch == '\t' || ch == '"' || ch == '\r' || ch == '\n')
            return true;
    return false;
}

void appendCsvField(std::string& csv, std::string_view text) {
    if (!needsQuotes(text)) {
        csv.append(text);
        return;
    }
    // Inside quotes each quote is doubled: a"b is written as "a""b".
    csv += '"';
    for (char ch : text) {
        if (ch == '"') csv += '"';
        csv += ch;
    }
    csv += '"';
}

// A spreadsheet would run a text that starts like a formula; a leading apostrophe keeps it text.
std::string keptAsText(std::string_view text) {
    // Only the first character counts. For example "-5" becomes "'-5" and "5-" stays as it is.
    const bool formulaLike =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    return formulaLike ? concat({"'", text}) : std::string(text);
}

class CsvLine {
public:
    CsvLine& add(std::string_view field) {
        // A comma goes before every field but the first. The output always uses commas, whatever
        // separator the input had.
        if (!line_.empty()) line_ += ',';
        appendCsvField(line_, field);
        return *this;
    }
    // Every line ends with CR LF, and the object keeps no state beyond its text.
    std::string close() { return line_ + "\r\n"; }

private:
    std::string line_;
};

// A row's result columns, each set by its name; the others stay empty.
using ResultCells = std::array<std::string, resultCount>;

// A row: its line, its inputs (or its label alone), then its result columns.
std::string csvRow(long long row, const std::vector<std::string>& inputs,
                   const ResultCells& results) {
    CsvLine line;
    // The row number is printed through the engine's number formatting, like any other number.
    line.add(numberToText(static_cast<double>(row)));
    // Input cells are padded with empties up to the number of options, so a refused row that gives
    // only its label has as many columns as the header. Any inputs beyond that count are not
    // written.
    for (std::size_t i = 0; i < buildingOptions().size(); ++i)
        line.add(i < inputs.size() ? inputs[i] : std::string());
    for (const std::string& cell : results) line.add(cell);
    return line.close();
}

// Each method returns the object, so calls chain. close returns the text with its closing brace
// but leaves the object itself unchanged.
class JsonObject {
public:
    JsonObject& string(std::string_view key, std::string_view value) {
        appendKey(key);
        appendJsonString(json_, value);
        return *this;
    }
    // A number as the engine writes it, or null where there is none.
    JsonObject& number(std::string_view key, std::string_view digits) {
        // The digits are written unquoted, so they must already be valid JSON number text; empty
        // text becomes null.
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
        // A size above 1 means something already follows the opening brace, so a comma separates
        // this key from the one before it.
        json_ += json_.size() > 1 ? "," : "";
        appendJsonString(json_, key);
        json_ += ':';
    }
    std::string json_ = "{";
};

JsonObject rowJson(RowNumber row, std::string_view label) {
    JsonObject object;
    // With no row number the object starts empty, and neither row nor label is written.
    if (row) object.raw("row", numberToText(static_cast<double>(*row))).string("label", label);
    return object;
}

// A length of the catalogue without its unit: "2.9m" is 2.9.
std::string_view metres(std::string_view length) {
    // Only a trailing m is cut; a length without one is returned unchanged.
    return length.ends_with('m') ? length.substr(0, length.size() - 1) : length;
}

// A text that holds a number, in the engine's own digits; empty for any other text.
std::string numberDigits(std::string_view text) {
    // Parsing and printing again gives the same digits the engine prints elsewhere. Text that
    // parseStrictNumber rejects yields empty digits, which JsonObject::number writes as null.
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

std::string inputsJson(const BuildingOutcome& outcome) {
    JsonObject inputs;
    for (const BuildingOption& option : buildingOptions()) {
        // Options without a control are skipped, so the JSON inputs can hold fewer keys than the
        // CSV has input columns.
        if (option.control.empty()) continue;
        const std::string text = echoedInput(outcome, option, Language::english);
        switch (optionKind(option)) {
            case ControlKind::dropDown:
            case ControlKind::textBox:
                inputs.number(option.name, numberDigits(text));
                break;
            case ControlKind::checkBox:
                // A check box is read from the window's state, not from its echoed text.
                inputs.raw(option.name,
                           outcome.window->state(option.control).checked ? "true" : "false");
                break;
            // Any other kind of control is a JSON number when its text parses, and a string
            // otherwise.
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

const CalculationResult& resultOf(const BuildingOutcome& outcome) {
    // Reached only once outcome.calculated is true.
    return outcome.window->shownCalculation()->result;
}

}  // namespace

// The key order is fixed: row, label and inputs come first. An outcome that was not calculated
// then gets code, message and field. A calculated one gets the volumes, the tank keys, dimensions,
// compartments, undersized and report.
std::string outcomeJson(const BuildingOutcome& outcome, RowNumber row, std::string_view field) {
    JsonObject object = rowJson(row, outcome.building->label);
    object.raw("inputs", inputsJson(outcome));
    if (!outcome.calculated)
        return object.string("code", outcome.code)
            .string("message", outcome.message)
            .string("field", field)
            .close();
    const CalculationResult& result = resultOf(outcome);
    const PrintedVolumes printed = printedVolumes(result);
    object.number("volume", printed.volume)
        .number("sewageTerm", printed.sewageTerm)
        .number("sludgeTerm", printed.sludgeTerm)
        .number("wholeVolume", numberToText(result.design.wholeVolume));
    // A result with compartment shares has no single tank, so tank, nominal, modelCode and
    // dimensions are null and the three compartment volumes are given. Without shares it is the
    // reverse, which lets a reader test either key for null.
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
    // The undersized key is present in both cases, with null when there is no note.
    if (const auto note = undersizeNote(result))
        object.string("undersized", *note);
    else
        object.raw("undersized", "null");
    return object.raw("report", jsonStringArray(reportLines(result.report))).close();
}

std::string refusalJson(RowNumber row, std::string_view label, const Refusal& refusal,
                        std::string_view field) {
    return rowJson(row, label)
        .string("code", refusal.code)
        .string("message", refusal.message)
        .string("field", field)
        .close();
}

// The header is compared exactly as given, without the normalizing that option headers get.
bool isResultColumn(std::string_view header) {
    for (const ColumnName& column : resultColumns)
        if (header == column.english || header == column.chinese) return true;
    return header == rowColumn.english || header == rowColumn.chinese;
}

// The same column order as csvRow: row, one caption per option in the chosen language, then the
// result names.
std::string csvHeader(Language language) {
    const bool english = language == Language::english;
    CsvLine line;
    line.add(english ? rowColumn.english : rowColumn.chinese);
    for (const BuildingOption& option : buildingOptions())
        line.add(optionCaption(option, language));
    for (const ColumnName& column : resultColumns)
        line.add(english ? column.english : column.chinese);
    return line.close();
}

std::string outcomeCsv(const BuildingOutcome& outcome, long long row, Language language) {
    std::vector<std::string> inputs;
    for (const BuildingOption& option : buildingOptions())
        inputs.push_back(keptAsText(echoedInput(outcome, option, language)));
    ResultCells cells;
    // Only code and message are set here; every other result cell stays empty.
    if (!outcome.calculated) {
        cells[code] = outcome.code;
        cells[message] = outcome.message;
        return csvRow(row, inputs, cells);
    }
    const CalculationResult& result = resultOf(outcome);
    const PrintedVolumes printed = printedVolumes(result);
    cells[volume] = printed.volume;
    cells[sewageTerm] = printed.sewageTerm;
    cells[sludgeTerm] = printed.sludgeTerm;
    cells[wholeVolume] = numberToText(result.design.wholeVolume);
    cells[atlas] = result.atlas;
    if (const auto& shares = result.compartments) {
        cells[firstOfTwo] = compartmentVolume(shares->firstOfTwo);
        cells[firstOfThree] = compartmentVolume(shares->firstOfThree);
        cells[otherOfThree] = compartmentVolume(shares->otherOfThree);
    } else {
        const TankSelection& selected = result.selection;
        cells[tank] = selected.tankNumber;
        cells[nominal] = result.shownNominal;
        cells[modelCode] = result.modelCode;
        cells[slabLength] = metres(selected.slabLength);
        cells[slabWidth] = metres(selected.slabWidth);
        cells[bodyLength] = metres(selected.bodyLength);
        cells[bodyWidth] = metres(selected.bodyWidth);
        // Unlike in JSON, the undersize note is written only for a selected tank. With
        // compartments, this cell stays empty.
        cells[undersized] = undersizeNote(result).value_or("");
    }
    return csvRow(row, inputs, cells);
}

std::string refusalCsv(long long row, std::string_view label, const Refusal& refusal) {
    ResultCells cells;
    cells[code] = refusal.code;
    cells[message] = refusal.message;
    // Only the label is known for a refused row; csvRow pads the other input cells with empties.
    return csvRow(row, {keptAsText(label)}, cells);
}

}  // namespace tarnvik
