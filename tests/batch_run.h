#pragma once

#include "batch/batch.h"
#include "batch/csv_table.h"

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace tarnvik {

// A batch as the tests read it: what it wrote, what it reported (each report on a line of its
// own), and its counts.
struct BatchResult {
    BatchCounts counts;
    std::string output;
    std::string reports;
};

inline BatchResult runBatchOn(TableSource& table, const BatchOptions& options = {}) {
    BatchResult run;
    const std::function<void(std::string_view)> write = [&](std::string_view piece) {
        run.output.append(piece);
    };
    const std::function<void(std::string_view)> report = [&](std::string_view line) {
        run.reports.append(line).append("\n");
    };
    run.counts = runBatch(table, options, write, report);
    return run;
}

// A CSV file's text as a batch.
inline BatchResult runBatchOn(const std::string& csv, const BatchOptions& options = {}) {
    std::istringstream stream(csv);
    CsvTable table(stream);
    return runBatchOn(table, options);
}

}  // namespace tarnvik
