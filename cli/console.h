#pragma once

#include <cstdio>
#include <string_view>

// What the command line prints, and the statuses it ends with.
namespace tarnvik {

enum ExitStatus { done = 0, failed = 1, usageError = 2 };

inline void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

inline void printLine(std::FILE* stream, std::string_view text) {
    print(stream, text);
    print(stream, "\n");
}

}  // namespace tarnvik
