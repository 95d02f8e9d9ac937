#include "numeric_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tarnvik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentMarker(char c) { return c == 'e' || c == 'E'; }

// Exponents are kept far beyond any real's range but small enough never to overflow.
constexpr long long exponentCap = 1'000'000'000;

// A decimal number as read from a text: sign, digits with at most one point, and an exponent.
struct DecimalNumber {
    bool negative = false;
    std::string mantissa;  // digits and at most one '.'
    long long exponent = 0;
    int digitCount = 0;

    void addExponentDigit(char c) {
        if (exponent < exponentCap) exponent = exponent * 10 + (c - '0');
    }
};

// The decimal exponent of the leading nonzero digit, or nothing when every digit is zero.
std::optional<long long> leadingDigitExponent(const DecimalNumber& number) {
    const auto point = number.mantissa.find('.');
    // The power of ten of the first digit; each further digit stands one place lower.
    long long position =
        static_cast<long long>(point == std::string::npos ? number.mantissa.size() : point) - 1;
    for (char c : number.mantissa) {
        if (c == '.') continue;
        if (c != '0') return position + number.exponent;
        --position;
    }
    return std::nullopt;
}

// The largest real written with 15 significant digits is "1.79769313486232E+308", just beyond the
// largest real itself; a number up to that text still reads as the largest real, so that every text
// numberToText writes reads back.
constexpr std::string_view largestRealDigits = "179769313486232";
constexpr long long largestRealExponent = 308;

bool writesAsLargestReal(const DecimalNumber& number, long long leadingExponent) {
    if (leadingExponent != largestRealExponent) return false;
    std::string digits;
    for (char c : number.mantissa)
        if (c != '.' && (c != '0' || !digits.empty())) digits += c;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits <= largestRealDigits;  // without trailing zeros, text order is numeric order
}

enum class Range { fits, tooLarge };

struct RealReading {
    double value;
    Range range;
};

RealReading toReal(const DecimalNumber& number) {
    const double signedZero = number.negative ? -0.0 : 0.0;
    const auto leading = leadingDigitExponent(number);
    if (!leading) return {signedZero, Range::fits};

    std::string text = number.mantissa;
    if (number.exponent != 0) {
        std::array<char, 24> exponentDigits{};
        const auto written = std::to_chars(
            exponentDigits.data(), exponentDigits.data() + exponentDigits.size(), number.exponent);
        text += 'e';
        text.append(exponentDigits.data(), written.ptr);
    }

    double magnitude = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range means too large when the leading digit stands left of the point, else too
        // small.
        if (*leading >= 0) {
            const double largest = std::numeric_limits<double>::max();
            return {number.negative ? -largest : largest,
                    writesAsLargestReal(number, *leading) ? Range::fits : Range::tooLarge};
        }
        return {signedZero, Range::fits};
    }
    return {number.negative ? -magnitude : magnitude, Range::fits};
}

enum class BlanksInside { skipped, refused };

struct DecimalReading {
    DecimalNumber number;
    std::size_t end;  // just after the last character that belongs to the number
};

// Reads a sign, digits with at most one point, and an exponent, from the start of the text. An
// exponent marker that no digit follows is not part of the number ("12e" reads as 12, ending at e).
DecimalReading readDecimal(std::string_view text, BlanksInside blanks) {
    DecimalReading reading{};
    DecimalNumber& number = reading.number;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (blanks == BlanksInside::skipped && i < text.size() && isBlank(text[i])) ++i;
    };
    const auto readSign = [&] {
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        return negative;
    };

    skipBlanks();
    number.negative = readSign();
    bool seenPoint = false;
    for (skipBlanks(); i < text.size(); ++i, skipBlanks()) {
        if (isDigit(text[i])) {
            number.mantissa += text[i];
            ++number.digitCount;
        } else if (text[i] == '.' && !seenPoint) {
            number.mantissa += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    reading.end = i;
    if (number.digitCount == 0 || i == text.size() || !isExponentMarker(text[i])) return reading;

    ++i;
    skipBlanks();
    const bool negativeExponent = readSign();
    skipBlanks();
    const std::size_t firstExponentDigit = i;
    for (; i < text.size() && isDigit(text[i]); ++i, skipBlanks()) number.addExponentDigit(text[i]);
    if (i == firstExponentDigit) return reading;
    if (negativeExponent) number.exponent = -number.exponent;
    reading.end = i;
    return reading;
}

// The value rounded to a whole real, an exact half going to the even neighbour.
double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every finite double
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::optional<double> finiteOrNothing(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

double parseLeadingNumber(std::string_view text) {
    const DecimalReading reading = readDecimal(text, BlanksInside::skipped);
    if (reading.number.digitCount == 0) return 0.0;
    return toReal(reading.number).value;
}

std::optional<double> parseStrictNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    const DecimalReading reading = readDecimal(text, BlanksInside::refused);
    if (reading.number.digitCount == 0 || reading.end != text.size()) return std::nullopt;
    const RealReading real = toReal(reading.number);
    if (real.range == Range::tooLarge) return std::nullopt;
    return real.value;
}

std::string numberToText(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return "";
    if (*value == 0.0) return "0";

    // "d.dddddddddddddde+XX": the exact binary value rounded to 15 significant digits.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       std::fabs(*value), std::chars_format::scientific, 14);
    const std::string_view scientific(buffer.data(),
                                      static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t marker = scientific.find('e');

    std::string digits;
    digits += scientific[0];
    digits.append(scientific.substr(2, marker - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string_view exponentText = scientific.substr(marker + 1);
    const bool negativeExponent = exponentText.front() == '-';
    exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;

    std::string text = *value < 0 ? "-" : "";
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= wholeDigits) {
                text += digits;
                text.append(wholeDigits - digits.size(), '0');
            } else {
                text.append(digits, 0, wholeDigits);
                text += '.';
                text.append(digits, wholeDigits);
            }
        }
        return text;
    }

    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    text += negativeExponent ? "E-" : "E+";
    text += exponentText;  // to_chars writes at least two exponent digits
    return text;
}

double roundDecimals(std::optional<double> value, int decimals) {
    if (!value) return 0.0;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    const auto scaled = multiply(*value, scale);
    if (!scaled) return *value;
    return roundHalfEven(*scaled) / scale;
}

std::optional<std::int32_t> roundToWhole(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = roundHalfEven(value);
    if (whole < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        whole > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

std::optional<double> add(double a, double b) { return finiteOrNothing(a + b); }
std::optional<double> subtract(double a, double b) { return finiteOrNothing(a - b); }
std::optional<double> multiply(double a, double b) { return finiteOrNothing(a * b); }
std::optional<double> divide(double a, double b) {
    if (b == 0.0) return std::nullopt;
    return finiteOrNothing(a / b);
}

}  // namespace tarnvik
