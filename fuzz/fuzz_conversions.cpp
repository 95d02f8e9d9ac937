// Properties of the five conversions on arbitrary texts and reals.
#include "engine/numeric_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// True only when a blank lies between two non-blank characters. Blanks at the ends do not count,
// and an all-blank text has nothing inside.
bool hasBlankInside(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    const auto last = text.find_last_not_of(" \t\n");
    if (first == std::string_view::npos) return false;
    return text.substr(first, last - first + 1).find_first_of(" \t\n") != std::string_view::npos;
}

// A finite real that is written and then read strictly must write the same text again, and the
// lenient reader must take that text as the same real.
void checkWritingReadsBack(double real) {
    if (!std::isfinite(real)) return;
    const std::string text = tarnvik::numberToText(real);
    const auto strict = tarnvik::parseStrictNumber(text);
    require(strict.has_value());
    require(tarnvik::numberToText(*strict) == text);
    require(tarnvik::parseLeadingNumber(text) == *strict);
}

// The C library, in the C locale, writes the exact binary value correctly rounded. Any two texts of
// at most 15 significant digits read as two different reals, so equal reals mean equal digits.
void checkWritingAgainstCLibrary(double real) {
    if (!std::isfinite(real)) return;
    char library[40];
    // %.14e writes 15 significant digits, the same count the comparison assumes for the tested
    // writer.
    std::snprintf(library, sizeof library, "%.14e", real);
    require(std::strtod(tarnvik::numberToText(real).c_str(), nullptr) ==
            std::strtod(library, nullptr));
}

void checkRoundToWhole(double real) {
    const auto whole = tarnvik::roundToWhole(real);
    // The 32-bit signed range, widened by a half at each end: -2147483648.5 rounds into range,
    // while 2147483647.5 would round to 2147483648. A NaN fails both comparisons and so must give
    // no value.
    const bool inRange = real >= -2147483648.5 && real < 2147483647.5;
    require(whole.has_value() == inRange);
    if (whole) require(std::fabs(static_cast<double>(*whole) - real) <= 0.5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double lenient = tarnvik::parseLeadingNumber(text);
    require(std::isfinite(lenient));
    // The two readings are compared only when strict reading accepts the text and no blank lies
    // inside it.
    if (const auto strict = tarnvik::parseStrictNumber(text); strict && !hasBlankInside(text))
        require(lenient == *strict);
    checkWritingReadsBack(lenient);
    checkWritingAgainstCLibrary(lenient);
    checkRoundToWhole(lenient);

    // Inputs of eight bytes or more also give a raw real from their first bytes, which reaches
    // NaN, infinities and subnormals.
    if (size >= sizeof(double)) {
        double real = 0;
        std::memcpy(&real, data, sizeof real);
        checkWritingReadsBack(real);
        checkWritingAgainstCLibrary(real);
        checkRoundToWhole(real);
        const double rounded = tarnvik::roundDecimals(real, 3);
        // Rounding to three decimals keeps a real finite or infinite as it was; a NaN input is
        // exempt.
        require(std::isfinite(real) == std::isfinite(rounded) || std::isnan(real));
    }
    return 0;
}
