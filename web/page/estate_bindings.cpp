// The estate on the page: a building list read, computed and summed up by the batch's own rules,
// in the browser. Loaded only when the user first opens 批量计算.
#include "batch/batch.h"
#include "batch/estate.h"
#include "engine/concat.h"
#include "model/calendar.h"
#include "sheet/sheet_render.h"
#include "sheet/sheet_text.h"

#include <emscripten/bind.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

using emscripten::val;

ProjectInfo projectFrom(const val& given) {
    ProjectInfo project;
    for (const ProjectField& field : projectFields) {
        const val value = given[std::string(field.key)];
        if (value.isString()) project.*field.member = value.as<std::string>();
    }
    return project;
}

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
val run(const std::string& bytes, const val& projectGiven, bool forPrint) {
    const ProjectInfo project = projectFrom(projectGiven);
    const std::string date = dateText(std::time(nullptr));
    std::istringstream input(bytes);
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
    const BatchCounts counts = runBatch(input, options, write, report);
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
val estateFacts() {
    val facts = val::object();
    facts.set("heading", std::string("批量计算"));
    facts.set("prompt", std::string("打开或拖入建筑列表（CSV 文件，UTF-8 或 GB18030，列名与命令行的批量文件"
                                    "相同；化粪池编号一列指明几栋建筑共用的化粪池）："));
    facts.set("accept", std::string(".csv,.txt,text/csv"));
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
                             return run(bytes, project, false);
                         }));
    emscripten::function("print", emscripten::optional_override([](std::string bytes, val project) {
                             return run(bytes, project, true);
                         }));
}
