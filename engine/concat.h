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

}  // namespace tarnvik
