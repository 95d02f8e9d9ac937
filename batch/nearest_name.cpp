/*
 * Picks the name nearest to a misspelt one by edit distance over UTF-8 characters, not bytes, so a
 * Chinese character costs one edit like a Latin letter. Each candidate is split into characters
 * and compared with the written text in turn.
 */
#include "batch/nearest_name.h"

#include "engine/utf8_text.h"

#include <algorithm>
#include <vector>

namespace tarnvik {
namespace {

// The pieces are views into text, which must outlive the returned vector.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> split;
    forEachCharacter(text, [&split](std::string_view character) { split.push_back(character); });
    return split;
}

std::size_t editDistance(const std::vector<std::string_view>& left,
                         const std::vector<std::string_view>& right) {
    // A single row of the distance table: before step i, row[j] is the distance between left's
    // first i-1 characters and right's first j.
    std::vector<std::size_t> row(right.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= left.size(); ++i) {
        // diagonal carries the previous row's value at j-1, which row[j-1] has already
        // overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= right.size(); ++j) {
            const std::size_t above = row[j];
            // Deletion, insertion or substitution; e.g. 排水 against 排放 gives 1.
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (left[i - 1] == right[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

}  // namespace

std::string_view nearestName(std::string_view written, std::span<const std::string_view> names,
                             Nearness nearness) {
    const auto writtenCharacters = characters(written);
    std::string_view nearest;
    std::size_t best = std::string_view::npos;
    for (std::string_view name : names) {
        const auto nameCharacters = characters(name);
        const std::size_t distance = editDistance(writtenCharacters, nameCharacters);
        const std::size_t longer = std::max(writtenCharacters.size(), nameCharacters.size());
        // With close, a name is skipped when twice the distance reaches the longer length: longer
        // 4, distance 2 is skipped, distance 1 is kept.
        if (nearness == Nearness::close && distance * 2 >= longer) continue;
        // Strict less keeps the first of equal names; with no names, or none close enough, the
        // empty view is returned.
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

}  // namespace tarnvik
