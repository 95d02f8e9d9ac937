// The estate on the page: a building list read, computed and summed up by the batch's own rules,
// in the browser. Loaded only when the user first opens 批量计算.
#include "batch/batch.h"
#include "batch/csv_table.h"
#include "batch/estate.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "model/calendar.h"
#include "model/json_text.h"
#include "model/refusals.h"
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

#include "web/page/page_project.h"

#include <emscripten/bind.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

using emscripten::val;

// A list's body, after the <body> of a rendered document, up to its </body>.
std::string bodyOf(const std::string& html) {
    const auto start = html.find("<body>");
    const auto end = html.rfind("</body>");
    if (start == std::string::npos || end == std::string::npos) return html;
    return html.substr(start + 6, end - start - 6);
}

// Reads the list and computes it: the results as CSV (to download), the summary table (to show),
// the reports, and the counts. With `print`, the summary as it opens a printed estate and every
// sheet, each on pages of its own, in `print`.
val run(TableSource& table, const val& projectGiven, bool forPrint) {
    const ProjectInfo project = projectFrom(projectGiven);
    const std::string date = dateText(std::time(nullptr));
    std::string csv, reports;
    std::vector<EstateLine> lines;
    std::string sheets;
    const auto addSheet = [&](const std::optional<CalculationSheet>& sheet) {
        if (forPrint && sheet)
            sheets += concat({"<section class=\"estate-sheet\">",
                              bodyOf(renderSheetHtml(*sheet, DrawingForm::svg)), "</section>"});
    };
    BatchOptions options;
    options.eachRow = [&](const BatchRow& row) {
        lines.push_back(rowEstateLine(row));
        addSheet(rowSheet(row, project, date));
    };
    options.eachTank = [&](const SharedTank& tank) {
        lines.push_back(tankEstateLine(tank));
        addSheet(tankSheet(tank, project, date));
    };
    const std::function<void(std::string_view)> write = [&csv](std::string_view piece) {
        csv.append(piece);
    };
    const std::function<void(std::string_view)> report = [&reports](std::string_view line) {
        reports.append(line).append("\n");
    };
    const BatchCounts counts = runBatch(table, options, write, report);
    val result = val::object();
    result.set("reports", reports);
    result.set("headerRefused", counts.headerRefused);
    result.set("computed", static_cast<double>(counts.computed));
    result.set("refused", static_cast<double>(counts.notices + counts.badRows));
    result.set("tanks", static_cast<double>(counts.tanks));
    result.set("tanksRefused", static_cast<double>(counts.tanksRefused));
    if (counts.headerRefused) return result;
    // As bytes: a string would lose the byte order mark that tells a spreadsheet the file is UTF-8.
    result.set("csv", val::global("Uint8Array")
                          .new_(emscripten::typed_memory_view(
                              csv.size(), reinterpret_cast<const unsigned char*>(csv.data()))));
    result.set("summary", bodyOf(renderEstateSummaryHtml(lines, project, date, false)));
    if (forPrint)
        result.set("print",
                   concat({bodyOf(renderEstateSummaryHtml(lines, project, date, true)), sheets}));
    return result;
}

// 批量计算's own texts; %1 and the like are put in by the page.
val runCsv(const std::string& bytes, const val& project, bool forPrint) {
    std::istringstream input(bytes);
    CsvTable table(input);
    return run(table, project, forPrint);
}

// An .xlsx worksheet as the page's reader gives it, in JSON: the workbook's date system, each cell
// format's number format ([id, code]), the shared strings, the rows ([line, [[column, type,
// format, value]...]]) and the merged ranges ("A1:B3"). Its cells become the table's by the same
// rules as the command line's reader; nothing when the JSON is not such a worksheet.
std::optional<std::vector<TableRow>> workbookRows(const std::string& json) {
    const auto parsed = parseJson(json);
    const auto* root = std::get_if<JsonValue>(&parsed);
    if (!root || root->kind != JsonValue::Kind::object) return std::nullopt;
    const auto items = [&](std::string_view key) -> const std::vector<JsonValue>* {
        const JsonValue* member = root->member(key);
        return member && member->kind == JsonValue::Kind::array ? &member->items : nullptr;
    };
    const JsonValue* date1904 = root->member("date1904");
    const bool from1904 = date1904 && date1904->text == "true";
    std::vector<bool> dateStyles;
    std::vector<std::string> strings;
    if (const auto* formats = items("formats"))
        for (const JsonValue& format : *formats) {
            const bool pair = format.items.size() == 2;
            const auto id = pair ? parseStrictNumber(format.items[0].text) : std::nullopt;
            dateStyles.push_back(pair && isDateFormat(id ? static_cast<int>(*id) : 0,
                                                      format.items[1].text));
        }
    if (const auto* shared = items("strings"))
        for (const JsonValue& text : *shared) strings.push_back(text.text);
    MergedRanges merges;
    if (const auto* ranges = items("merges"))
        for (const JsonValue& range : *ranges) {
            const auto colon = range.text.find(':');
            if (colon == std::string::npos) continue;
            const auto first = readCellReference(std::string_view(range.text).substr(0, colon));
            const auto last = readCellReference(std::string_view(range.text).substr(colon + 1));
            if (first && last) merges.add({first->row, last->row, first->column, last->column});
        }
    const auto* rows = items("rows");
    if (!rows) return std::nullopt;
    std::vector<TableRow> table;
    for (const JsonValue& given : *rows) {
        if (given.items.size() != 2) return std::nullopt;
        TableRow row;
        const auto line = parseStrictNumber(given.items[0].text);
        if (!line || *line <= static_cast<double>(table.empty() ? 0 : table.back().line) ||
            *line > 1048576)
            return std::nullopt;
        row.line = static_cast<long long>(*line);
        for (const JsonValue& cell : given.items[1].items) {
            if (cell.items.size() != 4) return std::nullopt;
            const auto column = parseStrictNumber(cell.items[0].text);
            const auto format = parseStrictNumber(cell.items[2].text);
            if (!column || *column < 1 || *column > 16384) return std::nullopt;
            const bool dateStyle = format && *format >= 0 &&
                                   *format < static_cast<double>(dateStyles.size()) &&
                                   dateStyles[static_cast<std::size_t>(*format)];
            const auto read =
                xlsxCell(cell.items[1].text, cell.items[3].text, dateStyle, from1904, strings);
            if (!read) return std::nullopt;
            if (read->kind == CellKind::empty) continue;
            const auto at = static_cast<std::size_t>(*column);
            if (row.cells.size() < at) row.cells.resize(at);
            row.cells[at - 1] = *read;
        }
        merges.fill(row.line, row.cells);
        table.push_back(std::move(row));
    }
    return table;
}

// An .ods table as the page's reader gives it, in JSON: its rows ([repeated, [cell...]]), each cell
// [valueType, value, booleanValue, dateValue, timeValue, text, repeated, rowsSpanned,
// columnsSpanned, covered]. Its rows become the table's by the command line's rules.
std::optional<std::vector<TableRow>> odsRows(const std::string& json) {
    const auto parsed = parseJson(json);
    const auto* root = std::get_if<JsonValue>(&parsed);
    const JsonValue* rows = root ? root->member("rows") : nullptr;
    if (!rows || rows->kind != JsonValue::Kind::array) return std::nullopt;
    const auto count = [](const JsonValue& value) {
        const auto number = parseStrictNumber(value.text);
        return number && *number >= 1 && *number < 1e9 ? static_cast<long long>(*number) : 1LL;
    };
    OdsRows reader;
    std::vector<TableRow> table;
    for (const JsonValue& row : rows->items) {
        if (row.items.size() != 2) return std::nullopt;
        reader.startRow(count(row.items[0]));
        for (const JsonValue& given : row.items[1].items) {
            if (given.items.size() != 10) return std::nullopt;
            OdsCell cell{given.items[0].text, given.items[1].text, given.items[2].text,
                         given.items[3].text, given.items[4].text, given.items[5].text,
                         count(given.items[6]), count(given.items[7]), count(given.items[8]),
                         given.items[9].text == "true"};
            reader.cell(cell);
        }
        reader.endRow([&table](TableRow done) { table.push_back(std::move(done)); });
        if (table.size() > 1048576) return std::nullopt;
    }
    return table;
}

val runWorkbook(const std::string& json, const val& project, bool forPrint) {
    std::optional<std::vector<TableRow>> rows =
        json.starts_with("{\"ods\"") ? odsRows(json) : workbookRows(json);
    if (!rows) {
        val result = val::object();
        result.set("reports", concat({refusal::workbookDamaged.text, "\n"}));
        result.set("headerRefused", true);
        return result;
    }
    GivenRows table(std::move(*rows));
    return run(table, project, forPrint);
}

val estateFacts() {
    val facts = val::object();
    facts.set("heading", std::string("批量计算"));
    facts.set("prompt", std::string("打开或拖入建筑列表（CSV 文件，或 .xlsx、.ods 工作簿的第一个工作表；"
                                    "列名与命令行的批量文件相同，化粪池编号一列指明几栋建筑共用的化粪池）："));
    facts.set("otherWorkbook", std::string("“%1”是旧版 .xls 工作簿：请在电子表格中另存为 .xlsx 或 CSV 后打开。"));
    facts.set("accept", std::string(".csv,.txt,.xlsx,.ods,text/csv"));
    facts.set("downloadCaption", std::string("下载计算结果（CSV）"));
    facts.set("printCaption", std::string("打印汇总表及计算书"));
    facts.set("resultFileName", std::string("化粪池计算结果.csv"));
    facts.set("status", std::string("%1：算出 %2 栋建筑，%3 栋未算出；共用化粪池 %4 座，其中 %5 座未计算。"));
    facts.set("refusedStatus", std::string("无法读取“%1”，原因如下。"));
    return facts;
}

}  // namespace
}  // namespace tarnvik

EMSCRIPTEN_BINDINGS(tarnvik_estate) {
    using namespace tarnvik;
    emscripten::function("facts", &estateFacts);
    emscripten::function("run", emscripten::optional_override([](std::string bytes, val project) {
                             return runCsv(bytes, project, false);
                         }));
    emscripten::function("print", emscripten::optional_override([](std::string bytes, val project) {
                             return runCsv(bytes, project, true);
                         }));
    emscripten::function("runWorkbook",
                         emscripten::optional_override([](std::string json, val project) {
                             return runWorkbook(json, project, false);
                         }));
    emscripten::function("printWorkbook",
                         emscripten::optional_override([](std::string json, val project) {
                             return runWorkbook(json, project, true);
                         }));
}
