// Starts the real window and an empty window of the same size many times, in turn, and compares
// the medians of their start-up time (process start to first frame and exit) and of their peak
// resident memory. Then times one Calculate click to the repaint of the report.
// Usage: startup_bench PROBE [runs, default 30]. QT_QPA_PLATFORM chooses the platform (offscreen
// by default; xcb under Xvfb).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One child's outcome: the wall time from spawn to its reaped exit, its peak resident set, and
// everything it wrote to standard output.
struct Run {
    double milliseconds;
    double peakMegabytes;
    std::string output;
};

// Spawns probe with mode as its only argument and sends its standard output into a pipe. The pipe
// is read to end of file before the child is reaped. A failed pipe or spawn exits with 2, and a
// child that fails exits with 1.
Run start(const char* probe, const char* mode) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's write end becomes its descriptor 1, and its copy of the read end is closed, so
    // only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* const arguments[] = {const_cast<char*>(probe), const_cast<char*>(mode), nullptr};

    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, probe, &actions, nullptr, arguments, environ) != 0) std::exit(2);
    // The parent must close its write end, or read never sees end of file and the loop blocks for
    // good.
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    // wait4 fills rusage for this child alone. On Linux ru_maxrss is in kilobytes, so dividing by
    // 1024 gives megabytes.
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", probe, mode);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - begin).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0, output};
}

// Takes the vector by value, so sorting leaves the caller's copy as it was. With 4, 1, 3, 2 it
// sorts to 1 2 3 4 and returns (2+3)/2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROBE [runs]\n", argv[0]);
        return 2;
    }
    const char* probe = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 30;
    // The last argument 0 keeps any platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt warns on every start without a runtime directory; give the probes one of their own.
    std::string runtimeDirectory =
        (std::filesystem::temp_directory_path() / "tarnvik-bench-XXXXXX").string();
    // Only when no directory is set and mkdtemp succeeds. mkdtemp rewrites the XXXXXX inside the
    // string, which is why its data() is passed.
    const bool ownRuntimeDirectory =
        !std::getenv("XDG_RUNTIME_DIR") && mkdtemp(runtimeDirectory.data());
    if (ownRuntimeDirectory) setenv("XDG_RUNTIME_DIR", runtimeDirectory.c_str(), 1);

    std::vector<double> formTimes, emptyTimes, labelTimes, formMemory, emptyMemory, labelMemory,
        clicks;
    // Both results are thrown away, and neither counts toward runs.
    start(probe, "form");  // warm the file cache
    start(probe, "empty");
    // Each round runs all four modes in turn, so the measured runs alternate between modes instead
    // of running one mode after another.
    for (int i = 0; i < runs; ++i) {
        const Run form = start(probe, "form");
        const Run empty = start(probe, "empty");
        const Run label = start(probe, "label");
        const Run click = start(probe, "calculate");
        labelTimes.push_back(label.milliseconds);
        labelMemory.push_back(label.peakMegabytes);
        formTimes.push_back(form.milliseconds);
        formMemory.push_back(form.peakMegabytes);
        emptyTimes.push_back(empty.milliseconds);
        emptyMemory.push_back(empty.peakMegabytes);
        // The calculate probe prints nanoseconds; dividing by 1e6 gives milliseconds, so 2500000
        // becomes 2.5.
        clicks.push_back(std::strtod(click.output.c_str(), nullptr) / 1e6);
    }

    const double formTime = median(formTimes), emptyTime = median(emptyTimes);
    const double formPeak = median(formMemory), emptyPeak = median(emptyMemory);
    std::printf("platform %s, %d runs each, medians\n", std::getenv("QT_QPA_PLATFORM"), runs);
    // A ratio above 1 means the real window costs more than the bare one.
    std::printf("start-up to first frame: window %.1f ms, empty window %.1f ms, ratio %.3f\n",
                formTime, emptyTime, formTime / emptyTime);
    std::printf("peak resident memory:    window %.1f MB, empty window %.1f MB, ratio %.3f\n",
                formPeak, emptyPeak, formPeak / emptyPeak);
    std::printf("for reference, one Chinese caption: %.1f ms (%.3f), %.1f MB (%.3f)\n",
                median(labelTimes), median(labelTimes) / emptyTime, median(labelMemory),
                median(labelMemory) / emptyPeak);
    std::printf("window / one Chinese caption: start-up %.3f, peak memory %.3f\n",
                formTime / median(labelTimes), formPeak / median(labelMemory));
    std::printf("Calculate click to report repainted: %.2f ms\n", median(clicks));
    // Removed only when it was created here, never a directory the environment supplied.
    if (ownRuntimeDirectory) std::filesystem::remove_all(runtimeDirectory);
    return 0;
}
