#pragma once

#include <QString>

#include <string_view>

namespace tarnvik {

// A UTF-8 text of the model or the engine as Qt holds it.
inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tarnvik
