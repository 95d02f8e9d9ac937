// A batch file comes from someone else's machine: any bytes, in either encoding. The reader must
// not crash or hang, and must account for every line: computed, answered with a notice, reported
// as bad, or blank.
#include "batch/batch.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The records of a CSV text: line ends outside quoted fields.
long long countRecords(const std::string& csv) {
    long long records = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        if (csv[i] == '"') quoted = !quoted;
        if (!quoted && csv.compare(i, 2, "\r\n") == 0) ++records;
    }
    return records;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const auto format : {tarnvik::BatchFormat::csv, tarnvik::BatchFormat::json}) {
        std::istringstream stream(input);
        std::string output;
        long long reports = 0;
        const std::function<void(std::string_view)> write = [&](std::string_view piece) {
            output.append(piece);
        };
        const std::function<void(std::string_view)> report = [&](std::string_view) { ++reports; };
        tarnvik::BatchOptions options;
        options.format = format;
        const tarnvik::BatchCounts counts = tarnvik::runBatch(stream, options, write, report);
        if (counts.headerRefused) {
            check(output.empty() && reports == 1);
            continue;
        }
        const long long rows = counts.computed + counts.notices + counts.badRows;
        const long long written = rows + counts.sums;
        // The header line, titles above it, 合计 rows, and Excel's line naming the separator.
        check(counts.records == rows + counts.blank + counts.titles + counts.sums +
                                    counts.tankRows + 1 + (counts.separatorLine ? 1 : 0));
        check(counts.records <= counts.lines);
        check(reports == counts.notices + counts.badRows + counts.sums + counts.tanksRefused);
        check(counts.tanksRefused <= counts.tanks);
        if (format == tarnvik::BatchFormat::csv)
            check(countRecords(output) == written + counts.tanks + 1);
        else
            check((output.starts_with("[") && output.ends_with("]\n")) ||
                  (output.starts_with("{\"buildings\":[") && output.ends_with("]}\n")));
    }
    return 0;
}
