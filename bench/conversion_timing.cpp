// Times the engine's reading and writing against the C library, with the same harness natively and
// as WebAssembly under node (Google Benchmark does not build for WebAssembly). Prints the median of
// several runs, in nanoseconds per call, and the ratios the engine is held to.
#include "engine/numeric_text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int runs = 9;
constexpr std::size_t callsPerRun = 200'000;

// The benchmark's reals: volumes spread evenly from 0 up to 1000 (splitmix64, 53 bits).
std::vector<double> sampleReals() {
    std::uint64_t state = 42;
    std::vector<double> reals(1024);
    for (double& real : reals) {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        z ^= z >> 31;
        real = static_cast<double>(z >> 11) / 9007199254740992.0 * 1000.0;
    }
    return reals;
}

std::uint64_t sink = 0;  // keeps the calls from being optimised away

template <typename Call>
double medianNanoseconds(Call call) {
    std::array<double, runs> perCall{};
    for (double& nanoseconds : perCall) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < callsPerRun; ++i) call(i);
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        nanoseconds = elapsed.count() / callsPerRun;
    }
    std::sort(perCall.begin(), perCall.end());
    return perCall[runs / 2];
}

}  // namespace

int main() {
    const std::vector<double> reals = sampleReals();
    std::vector<std::string> texts;
    for (double real : reals) texts.push_back(tarnvik::numberToText(real));
    const std::size_t count = reals.size();

    const double writing = medianNanoseconds(
        [&](std::size_t i) { sink += tarnvik::numberToText(reals[i % count]).size(); });
    const double snprintfWriting = medianNanoseconds([&](std::size_t i) {
        std::array<char, 32> buffer{};
        sink += static_cast<std::uint64_t>(
            std::snprintf(buffer.data(), buffer.size(), "%.14e", reals[i % count]));
    });
    const double reading = medianNanoseconds([&](std::size_t i) {
        sink += static_cast<std::uint64_t>(tarnvik::parseLeadingNumber(texts[i % count]));
    });
    const double strtodReading = medianNanoseconds([&](std::size_t i) {
        sink += static_cast<std::uint64_t>(std::strtod(texts[i % count].c_str(), nullptr));
    });

    std::printf("numberToText         %7.1f ns\n", writing);
    std::printf("snprintf(\"%%.14e\")    %7.1f ns   numberToText / snprintf = %.2f\n",
                snprintfWriting, writing / snprintfWriting);
    std::printf("parseLeadingNumber   %7.1f ns\n", reading);
    std::printf("strtod               %7.1f ns   parseLeadingNumber / strtod = %.2f\n",
                strtodReading, reading / strtodReading);
    return sink == 0 ? 1 : 0;
}
