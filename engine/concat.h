#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnvik {

// The pieces one after another, as one text.
inline std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    for (std::string_view piece : pieces) joined.append(piece);
    return joined;
}

// The separator of a list written out for a person: 甲、乙、丙.
inline constexpr std::string_view listSeparator = "、";

// The items of a list with the separator between them.
template <typename Items>
std::string joined(const Items& items, std::string_view separator = listSeparator) {
    std::string list;
    for (const auto& item : items) {
        if (!list.empty()) list.append(separator);
        list.append(std::string_view(item));
    }
    return list;
}

}  // namespace tarnvik
