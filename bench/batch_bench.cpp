// The batch reader over a generated file of buildings, CSV out, as `tarnvik --batch` runs it. The
// rows are made as they are read and the output is only counted, so that the peak memory shows
// what the reader itself holds.
#include "batch/batch.h"
#include "cli/workbook_reader.h"
#include "cli/workbook_writer.h"
#include "engine/numeric_text.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <charconv>
#include <array>
#include <istream>
#include <streambuf>
#include <string>

namespace {

// A CSV of `rows` buildings after a header naming every column, made a block of lines at a time,
// as a file is read.
class GeneratedBatch : public std::streambuf {
public:
    explicit GeneratedBatch(long long rows) : rows_(rows) {
        block_ =
            "label,class,total,quota,hours,days,discharge,structure,cover,vehicle,groundwater\n";
        setg(block_.data(), block_.data(), block_.data() + block_.size());
    }

protected:
    int_type underflow() override {
        if (made_ == rows_) return traits_type::eof();
        static constexpr std::array<const char*, 4> totals{"150", "1999", "820.5", "60"};
        static constexpr std::array<const char*, 3> structures{"brick", "concrete-high",
                                                               "concrete-low"};
        block_.clear();
        for (; made_ < rows_ && block_.size() < 65536; ++made_) {
            const auto i = static_cast<std::size_t>(made_);
            std::array<char, 24> number;
            const auto end = std::to_chars(number.begin(), number.end(), made_).ptr;
            block_.append("楼").append(number.data(), end).append(",");
            block_.append(1, static_cast<char>('1' + i % 4)).append(",");
            block_.append(totals[i % 4]).append(",200,").append(i % 2 ? "24" : "12");
            block_.append(",180,").append(i % 5 ? "combined" : "toilet-only").append(",");
            block_.append(structures[i % 3]).append(",yes,").append(i % 2 ? "no" : "yes");
            block_.append(",yes\n");
        }
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return traits_type::to_int_type(block_[0]);
    }

private:
    long long rows_;
    long long made_ = 0;
    std::string block_;
};

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BatchCsv(benchmark::State& state) {
    const long long rows = state.range(0);
    std::size_t written = 0;
    const std::function<void(std::string_view)> write = [&written](std::string_view piece) {
        written += piece.size();
    };
    const std::function<void(std::string_view)> report = [](std::string_view) {};
    for (auto _ : state) {
        GeneratedBatch file(rows);
        std::istream input(&file);
        const tarnvik::BatchCounts counts = runBatch(input, tarnvik::BatchOptions{}, write, report);
        if (counts.computed + counts.notices != rows) state.SkipWithError("rows were lost");
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_rss_kB"] = static_cast<double>(peakResidentKilobytes());
}
BENCHMARK(BatchCsv)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same rows written as a workbook, as `--output results.xlsx` writes them.
void writeWorkbook(const std::string& path, long long rows) {
    GeneratedBatch file(rows);
    std::istream input(&file);
    tarnvik::WorkbookWriter writer(path);
    if (!writer.open().empty()) return;
    tarnvik::BatchOptions options;
    options.format = tarnvik::BatchFormat::table;
    options.tableRow = [&writer](const tarnvik::OutputRow& row) { writer.write(row); };
    const std::function<void(std::string_view)> ignore = [](std::string_view) {};
    runBatch(input, options, ignore, ignore);
    writer.finish();
}

std::string workbookPath() {
    return (std::filesystem::temp_directory_path() /
            ("tarnvik-bench-" + std::to_string(getpid()) + ".xlsx"))
        .string();
}

void BatchWriteXlsx(benchmark::State& state) {
    const long long rows = state.range(0);
    const std::string path = workbookPath();
    for (auto _ : state) writeWorkbook(path, rows);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_rss_kB"] = static_cast<double>(peakResidentKilobytes());
}
BENCHMARK(BatchWriteXlsx)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The generated buildings as an estate's workbook, made by a spreadsheet library: the same cells
// as the CSV, numbers as numbers, with the shared strings spreadsheet programs write. Made in a
// process of its own, so that the peak memory is the reader's.
void writeEstateWorkbook(const std::string& path, long long rows) {
    if (const pid_t child = fork(); child != 0) {
        waitpid(child, nullptr, 0);
        return;
    }
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    GeneratedBatch file(rows);
    std::istream input(&file);
    std::string line;
    for (lxw_row_t row = 0; std::getline(input, line); ++row) {
        lxw_col_t column = 0;
        for (std::size_t start = 0, end;; start = end + 1, ++column) {
            end = std::min(line.find(',', start), line.size());
            const std::string cell = line.substr(start, end - start);
            const auto number = tarnvik::parseStrictNumber(cell);
            if (number && row > 0)
                worksheet_write_number(sheet, row, column, *number, nullptr);
            else
                worksheet_write_string(sheet, row, column, cell.c_str(), nullptr);
            if (end == line.size()) break;
        }
    }
    workbook_close(workbook);
    _exit(0);
}

// An estate's workbook read as a batch: the worksheet streamed, every row computed.
void BatchReadXlsx(benchmark::State& state) {
    const long long rows = state.range(0);
    const std::string path = workbookPath();
    writeEstateWorkbook(path, rows);
    const std::function<void(std::string_view)> ignore = [](std::string_view) {};
    for (auto _ : state) {
        tarnvik::OpenedWorkbook opened =
            tarnvik::openWorkbook(path, tarnvik::WorkbookKind::xlsx, std::nullopt);
        if (!opened.table) {
            state.SkipWithError(opened.failure.c_str());
            break;
        }
        const tarnvik::BatchCounts counts =
            runBatch(*opened.table, tarnvik::BatchOptions{}, ignore, ignore);
        if (counts.computed + counts.notices != rows) state.SkipWithError("rows were lost");
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_rss_kB"] = static_cast<double>(peakResidentKilobytes());
}
BENCHMARK(BatchReadXlsx)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
