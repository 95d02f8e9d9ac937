#pragma once

#include "batch/batch_rows.h"
#include "batch/table.h"
#include "model/building.h"
#include "model/refusals.h"

#include <functional>
#include <istream>
#include <optional>
#include <string_view>

namespace tarnvik {

// A table: every row handed to BatchOptions::tableRow, for a workbook.
enum class BatchFormat { csv, json, table };

// One row as the batch read it, for a view that writes more of it than its CSV or JSON line.
struct BatchRow {
    long long line = 0;
    std::string_view label;
    const BuildingOutcome* outcome = nullptr;  // nothing: the row could not be read
    const Refusal* refusal = nullptr;
    const ProjectInfo* project = nullptr;  // the project's fields the row's columns give
};

struct BatchOptions {
    BatchFormat format = BatchFormat::csv;
    // The CSV header's language; nothing: Chinese when the input's header is, English otherwise.
    std::optional<Language> language;
    bool byteOrderMark = true;  // before the CSV, for a spreadsheet to read it as UTF-8
    std::function<void(const BatchRow&)> eachRow;  // called for every row after its output
    std::function<void(const OutputRow&)> tableRow;  // the header and every row, as a table
    std::function<void(const SharedTank&)> eachTank;  // every shared tank, after the buildings
};

struct BatchCounts {
    long long lines = 0;         // every line read, the header and blank lines included
    long long records = 0;       // every record read: a line, or more where a quoted field holds
                                 // line feeds
    long long computed = 0;      // rows that gave a result
    long long notices = 0;       // rows the window answers with a notice
    long long badRows = 0;       // rows that could not be read
    long long blank = 0;         // lines without any value
    long long titles = 0;        // rows above the header with one value, a title
    long long sums = 0;          // 合计 and 小计 rows, reported and not computed
    long long tankRows = 0;      // an earlier output's rows of its tanks, read past
    long long tanks = 0;         // shared tanks named
    long long tanksRefused = 0;  // shared tanks without a result
    bool separatorLine = false;  // the file began with a line "sep=;" naming its separator
    bool headerRefused = false;  // nothing was computed; the report says why
};

// Reads a table of buildings: rows above the header that hold a title are read past, the header
// names the columns (in English, by the window's captions or as institutes name them), and every
// row below it is a building, played on a window, unless it is blank or a 合计 row. Writes one
// output row per building as it goes: CSV (UTF-8), a JSON array or table rows. Every row that could
// not be read or gave a notice is also reported, with its (first) line number. An empty cell of a
// column the table has is such a row (but for the label, the project's fields and the users, which
// the window derives): no value is guessed. Memory does not grow with the number of rows.
BatchCounts runBatch(TableSource& table, const BatchOptions& options,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report);
// The same for a CSV file (see CsvTable).
BatchCounts runBatch(std::istream& input, const BatchOptions& options,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report);

}  // namespace tarnvik
