#pragma once

#include "model/building.h"
#include "model/refusals.h"

#include <functional>
#include <istream>
#include <optional>
#include <string_view>

namespace tarnvik {

enum class BatchFormat { csv, json };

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
};

struct BatchCounts {
    long long lines = 0;         // every line read, the header and blank lines included
    long long records = 0;       // every record read: a line, or more where a quoted field holds
                                 // line feeds
    long long computed = 0;      // rows that gave a result
    long long notices = 0;       // rows the window answers with a notice
    long long badRows = 0;       // rows that could not be read
    long long blank = 0;         // lines without any value
    bool separatorLine = false;  // the file began with a line "sep=;" naming its separator
    bool headerRefused = false;  // nothing was computed; the report says why
};

// Reads a CSV of buildings, UTF-8 (with or without a byte order mark) or GB18030, its fields
// separated by commas, semicolons or tabs (as the header line shows, or a first line "sep=;"), the
// header naming the columns in English or by the window's captions, and writes one output row per
// building as it goes: CSV (UTF-8) or a JSON array. Every row that could not be read or gave a
// notice is also reported, with its (first) line number; a record over 64 KiB is such a row.
// Memory does not grow with the number of rows.
BatchCounts runBatch(std::istream& input, const BatchOptions& options,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report);

}  // namespace tarnvik
