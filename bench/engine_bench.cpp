// Conversions against the C library on the same inputs, and one whole Calculate.
#include "engine/calculate.h"
#include "engine/numeric_text.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The seed is fixed at 42, so every run and every benchmark below draws the same 1024 values,
// evenly spread from 0 up to 1000.
std::vector<double> sampleReals() {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> volumes(0.0, 1000.0);
    std::vector<double> reals(1024);
    for (double& real : reals) real = volumes(random);
    return reals;
}

// The texts are the formatter's own output for those reals, so the parser and strtod read exactly
// what numberToText writes.
std::vector<std::string> sampleTexts() {
    std::vector<std::string> texts;
    for (double real : sampleReals()) texts.push_back(tarnvik::numberToText(real));
    return texts;
}

void NumberToText(benchmark::State& state) {
    const auto reals = sampleReals();
    std::size_t i = 0;
    // The index wraps with the modulus, so iteration 1024 reads reals[0] again. DoNotOptimize
    // keeps the result from being dropped as unused.
    for (auto _ : state) benchmark::DoNotOptimize(tarnvik::numberToText(reals[i++ % reals.size()]));
}
BENCHMARK(NumberToText);

void SnprintfScientific14(benchmark::State& state) {
    const auto reals = sampleReals();
    std::array<char, 32> buffer{};
    std::size_t i = 0;
    for (auto _ : state) {
        // Prints 14 digits after the point in scientific form. A value such as 999.5 takes about
        // 20 characters, well inside the 32-byte buffer.
        std::snprintf(buffer.data(), buffer.size(), "%.14e", reals[i++ % reals.size()]);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(SnprintfScientific14);

void ParseLeadingNumber(benchmark::State& state) {
    const auto texts = sampleTexts();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tarnvik::parseLeadingNumber(texts[i++ % texts.size()]));
}
BENCHMARK(ParseLeadingNumber);

void Strtod(benchmark::State& state) {
    const auto texts = sampleTexts();
    std::size_t i = 0;
    // strtod needs a null-terminated string, hence c_str(). No end pointer is asked for, so only
    // the conversion is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtod(texts[i++ % texts.size()].c_str(), nullptr));
}
BENCHMARK(Strtod);

void WholeCalculate(benchmark::State& state) {
    // The inputs are filled once, outside the loop, so each iteration times calculate alone on the
    // same building.
    tarnvik::DesignInputs inputs;
    inputs.totalPersonsText = "150";
    inputs.sewageQuotaText = "200";
    inputs.actualUsersText = "105";
    inputs.combinedDischarge = true;
    inputs.retentionHours = 12;
    inputs.cleaningDays = 180;
    for (auto _ : state) benchmark::DoNotOptimize(tarnvik::calculate(inputs));
}
BENCHMARK(WholeCalculate);

}  // namespace

BENCHMARK_MAIN();
