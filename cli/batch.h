#pragma once

#include <functional>
#include <istream>
#include <string_view>

namespace tarnvik {

enum class BatchFormat { csv, json };

struct BatchCounts {
    long long lines = 0;         // every line read, the header and blank lines included
    long long records = 0;       // every record read: a line, or more where a quoted field holds
                                 // line feeds
    long long computed = 0;      // rows that gave a result
    long long notices = 0;       // rows the window answers with a notice
    long long badRows = 0;       // rows that could not be read
    long long blank = 0;         // lines without any value
    bool headerRefused = false;  // nothing was computed; the report says why
};

// Reads a CSV of buildings, UTF-8 (with or without a byte order mark) or GB18030, the first line
// naming the columns, and writes one output row per building as it goes: CSV (UTF-8 with a byte
// order mark) or a JSON array. Every row that could not be read or gave a notice is also reported,
// with its (first) line number; a record over 64 KiB is such a row. Memory does not grow with the
// number of rows.
BatchCounts runBatch(std::istream& input, BatchFormat format,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report);

}  // namespace tarnvik
