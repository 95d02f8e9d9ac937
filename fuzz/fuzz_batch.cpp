// A batch file comes from someone else's machine: any bytes, in either encoding. The reader must
// not crash or hang, and must account for every line: computed, answered with a notice, reported
// as bad, or blank.
#include "batch.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

long long count(const std::string& text, std::string_view piece) {
    long long found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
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
        const tarnvik::BatchCounts counts = tarnvik::runBatch(stream, format, write, report);
        if (counts.headerRefused) {
            check(output.empty() && reports == 1);
            continue;
        }
        const long long rows = counts.computed + counts.notices + counts.badRows;
        check(counts.lines == rows + counts.blank + 1);  // the header line
        check(reports == counts.notices + counts.badRows);
        if (format == tarnvik::BatchFormat::csv)
            check(count(output, "\r\n") == rows + 1);  // no field holds a line feed
        else
            check(output.starts_with("[") && output.ends_with("]\n"));
    }
    return 0;
}
