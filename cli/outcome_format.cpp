/*
 * Formats each building's outcome, or a row that was refused, as one CSV line or one JSON object.
 * A CSV row is a fixed array indexed by Column, so every line carries every column in the same
 * order and leaves empty the ones an outcome does not fill; csvHeader supplies the matching names.
 * JSON is built with JsonObject, which writes keys in the order they are added and adds the
 * closing brace only in close. CSV and JSON choose between the same three cases: a notice, a
 * result beyond the catalogue with compartment shares and no tank, or a catalogue tank with its
 * dimensions.
 */
#include "outcome_format.h"

#include "numeric_text.h"
#include "report.h"

#include <array>
#include <vector>

namespace tarnvik {
namespace {

// The batch CSV's columns, in order.
enum Column {
    row,
    label,
    volume,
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
    notice,
    field,
    error,
    // Being last, columnCount equals the number of columns and sizes both arrays.
    columnCount
};
// Must list the names in the enum's order; the four dimension columns are named L, B, L3 and B3.
constexpr std::array<std::string_view, columnCount> columnNames{
    "row", "label", "volume",     "tank",         "nominal",      "modelCode", "atlas", "L",    "B",
    "L3",  "B3",    "firstOfTwo", "firstOfThree", "otherOfThree", "notice",    "field", "error"};

using CsvRow = std::array<std::string, columnCount>;

// Quotes a field only when it holds a comma, a quote, a CR or an LF, and doubles every quote
// inside it, so a"b,c becomes "a""b,c".
void appendCsvField(std::string& csv, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        csv.append(text);
        return;
    }
    csv += '"';
    for (char c : text) {
        if (c == '"') csv += '"';
        csv += c;
    }
    csv += '"';
}

// Fields are joined with commas and the line ends in CRLF.
std::string csvLine(const CsvRow& fields) {
    std::string csv;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) csv += ',';
        appendCsvField(csv, fields[i]);
    }
    csv += "\r\n";
    return csv;
}

// Fills only the row and label columns. The label "=SUM" is written as "'=SUM", while an empty
// label stays empty.
CsvRow originRow(const RowOrigin& origin) {
    CsvRow fields;
    fields[row] = numberToText(static_cast<double>(origin.line));
    // A spreadsheet would run a label that starts like a formula; a leading apostrophe keeps it
    // text.
    const bool formulaLike =
        !origin.label.empty() &&
        std::string_view("=+-@\t\r").find(origin.label[0]) != std::string_view::npos;
    fields[label] = formulaLike ? "'" + origin.label : origin.label;
    return fields;
}

class JsonObject {
public:
    JsonObject& string(std::string_view key, std::string_view value) {
        appendKey(key);
        appendJsonString(json_, value);
        return *this;
    }
    // Writes the value without escaping, for numbers, null and nested objects or arrays that are
    // already formatted.
    JsonObject& raw(std::string_view key, std::string_view value) {
        appendKey(key);
        json_.append(value);
        return *this;
    }
    // Returns the text with its closing brace added and leaves the object itself open.
    std::string close() { return json_ + "}"; }

private:
    // json_ holds only "{" until the first key is added, so a comma goes in front of every key
    // except the first.
    void appendKey(std::string_view key) {
        json_ += json_.size() > 1 ? "," : "";
        appendJsonString(json_, key);
        json_ += ':';
    }
    std::string json_ = "{";
};

// Without an origin the object starts empty; with one, label and row come first.
JsonObject originJson(const std::optional<RowOrigin>& origin) {
    JsonObject object;
    if (origin)
        object.string("label", origin->label)
            .raw("row", numberToText(static_cast<double>(origin->line)));
    return object;
}

std::string jsonStringArray(const std::vector<std::string_view>& items) {
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) json += ',';
        appendJsonString(json, items[i]);
    }
    return json + "]";
}

}  // namespace

void appendJsonString(std::string& json, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    json += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 0xF];
        } else {
            json += c;
        }
    }
    json += '"';
}

// A notice gives only the notice and its field after the origin.
std::string outcomeJson(const BuildingOutcome& outcome, const std::optional<RowOrigin>& origin) {
    JsonObject object = originJson(origin);
    if (const auto* notice = std::get_if<BuildingNotice>(&outcome.outcome))
        return object.string("notice", notice->message).string("field", notice->field).close();
    const auto& result = std::get<CalculationResult>(outcome.outcome);
    object.string("volume", result.volumeCaption);
    // Beyond the catalogue there is no tank, so nominal and modelCode are null and the compartment
    // shares take the place of the dimensions.
    if (exceedsCatalogue(result.design.wholeVolume)) {
        const CompartmentVolumes shares = compartmentVolumes(result.design.volume);
        object.raw("nominal", "null")
            .raw("modelCode", "null")
            .string("atlas", result.atlas)
            .raw("compartments", JsonObject()
                                     .string("firstOfTwo", shares.firstOfTwo)
                                     .string("firstOfThree", shares.firstOfThree)
                                     .string("otherOfThree", shares.otherOfThree)
                                     .close());
    } else {
        const TankSelection& tank = result.selection;
        object.string("nominal", result.shownNominal)
            .string("tank", tank.tankNumber)
            .string("modelCode", result.modelCode)
            .string("atlas", result.atlas)
            .raw("dimensions", JsonObject()
                                   .string("L", tank.slabLength)
                                   .string("B", tank.slabWidth)
                                   .string("L3", tank.bodyLength)
                                   .string("B3", tank.bodyWidth)
                                   .close());
    }
    // sewageTerm and sludgeTerm are written as strings, while wholeVolume is a bare number.
    return object.string("sewageTerm", numberToText(result.design.sewageTerm))
        .string("sludgeTerm", numberToText(result.design.sludgeTerm))
        .raw("wholeVolume", numberToText(result.design.wholeVolume))
        .raw("report", jsonStringArray(reportLines(result.report)))
        .close();
}

// A refused row carries its origin and the reason, with no outcome fields.
std::string badRowJson(const RowOrigin& origin, std::string_view reason) {
    return originJson(origin).string("error", reason).close();
}

std::string csvHeader() {
    CsvRow names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = columnNames[i];
    return csvLine(names);
}

// Only the columns of the outcome's case are filled; the others stay empty, keeping the line's
// column count.
std::string outcomeCsv(const BuildingOutcome& outcome, const RowOrigin& origin) {
    CsvRow fields = originRow(origin);
    if (const auto* found = std::get_if<BuildingNotice>(&outcome.outcome)) {
        fields[notice] = found->message;
        fields[field] = found->field;
        return csvLine(fields);
    }
    const auto& result = std::get<CalculationResult>(outcome.outcome);
    fields[volume] = result.volumeCaption;
    fields[atlas] = result.atlas;
    if (exceedsCatalogue(result.design.wholeVolume)) {
        const CompartmentVolumes shares = compartmentVolumes(result.design.volume);
        fields[firstOfTwo] = shares.firstOfTwo;
        fields[firstOfThree] = shares.firstOfThree;
        fields[otherOfThree] = shares.otherOfThree;
    } else {
        const TankSelection& selected = result.selection;
        fields[tank] = selected.tankNumber;
        fields[nominal] = result.shownNominal;
        fields[modelCode] = result.modelCode;
        fields[slabLength] = selected.slabLength;
        fields[slabWidth] = selected.slabWidth;
        fields[bodyLength] = selected.bodyLength;
        fields[bodyWidth] = selected.bodyWidth;
    }
    return csvLine(fields);
}

// The reason goes in the last column, and the outcome columns between are left empty.
std::string badRowCsv(const RowOrigin& origin, std::string_view reason) {
    CsvRow fields = originRow(origin);
    fields[error] = reason;
    return csvLine(fields);
}

}  // namespace tarnvik
