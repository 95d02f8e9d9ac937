#pragma once

#include <span>
#include <string_view>

namespace tarnvik {

enum class Nearness { any, close };

// The name nearest to a misspelt one, by edit distance counted in characters; the first of equals.
// `close`: only a name that differs from it in fewer than half the characters of the longer of the
// two; empty when none does.
std::string_view nearestName(std::string_view written, std::span<const std::string_view> names,
                             Nearness nearness);

}  // namespace tarnvik
