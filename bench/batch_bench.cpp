// The batch reader over a generated file of buildings, CSV out, as `tarnvik --batch` runs it. The
// rows are made as they are read and the output is only counted, so that the peak memory shows
// what the reader itself holds.
#include "batch/batch.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <istream>
#include <streambuf>
#include <string>

namespace {

// A CSV of `rows` buildings after a header naming every column, made row by row.
class GeneratedBatch : public std::streambuf {
public:
    explicit GeneratedBatch(long long rows) : rows_(rows) {
        line_ =
            "label,class,total,quota,hours,days,discharge,structure,cover,vehicle,groundwater\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
    }

protected:
    int_type underflow() override {
        if (made_ == rows_) return traits_type::eof();
        static constexpr std::array<const char*, 4> totals{"150", "1999", "820.5", "60"};
        static constexpr std::array<const char*, 3> structures{"brick", "concrete-high",
                                                               "concrete-low"};
        const auto i = static_cast<std::size_t>(made_);
        line_ = "楼" + std::to_string(made_) + "," + std::to_string(i % 4 + 1) + "," +
                totals[i % 4] + ",200," + (i % 2 ? "24" : "12") + ",180," +
                (i % 5 ? "combined" : "toilet-only") + "," + structures[i % 3] + ",yes," +
                (i % 2 ? "no" : "yes") + ",yes\n";
        ++made_;
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    long long rows_;
    long long made_ = 0;
    std::string line_;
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

}  // namespace

BENCHMARK_MAIN();
