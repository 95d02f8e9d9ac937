#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every conversion between text and number in Tarnvik goes through these functions. They read with
// fast_float and write by exact integer arithmetic (fmt only for reals outside 1E-13 up to 1E+15),
// never through the C library, so no locale can change a digit, and they give the same digits on
// every compiler and standard library. Texts are UTF-8.
namespace tarnvik {

// Reads the longest leading number of the text, skipping blanks, tabs and line feeds before and
// inside it ("1 500" is 1500, "12.5abc" is 12.5). No digit gives 0; a number beyond the largest
// real gives the largest real with its sign; one too small for a real gives zero. Never fails.
double parseLeadingNumber(std::string_view text);

// Both readers take the full-width forms a Chinese input method types (U+FF01 to U+FF5E, "８００",
// "１．５") as their ASCII counterparts and the ideographic space U+3000 as a blank.
std::string foldFullWidth(std::string_view text);

// The whole text, blanks around it allowed, must be one decimal number with an optional exponent.
// Fails on anything else and on a number beyond the largest real.
std::optional<double> parseStrictNumber(std::string_view text);

// A number as it is written in a form or a spreadsheet cell, read as a whole: blanks around it,
// full-width forms, and thousands grouped by commas ("1,200", "12,345.5"; a comma only ever before
// a group of three digits). Gives the plain text every reader reads alike ("1200"), or nothing
// when the text is not exactly one number or lies beyond the largest real.
std::optional<std::string> plainNumberText(std::string_view text);

// At most 15 significant digits: plain from 0.0001 up to (not including) 1E+15, exponent form
// ("1.5E+300", "1E-05") outside. Zero is "0"; no value, and a value that is not finite, is "".
std::string numberToText(std::optional<double> value);

// Rounds to `decimals` places, an exact half going to the even neighbour. No value gives 0. A real
// too large to scale has no fractional digits at all, so it comes back unchanged.
double roundDecimals(std::optional<double> value, int decimals);

// The nearest 32-bit whole number, an exact half going to the even neighbour; fails outside the
// range.
std::optional<std::int32_t> roundToWhole(double value);

// Double-precision arithmetic that fails on overflow, division by zero and undefined results.
// An underflow is not a failure: it gives zero or a very small real. Inline: every calculation
// chains a dozen of them.
inline std::optional<double> finiteOrNothing(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}
inline std::optional<double> add(double a, double b) { return finiteOrNothing(a + b); }
inline std::optional<double> subtract(double a, double b) { return finiteOrNothing(a - b); }
inline std::optional<double> multiply(double a, double b) { return finiteOrNothing(a * b); }
inline std::optional<double> divide(double a, double b) {
    if (b == 0.0) return std::nullopt;
    return finiteOrNothing(a / b);
}

}  // namespace tarnvik
