#include "engine/numeric_text.h"

#include "engine/utf8_text.h"

#include <fast_float/fast_float.h>
// Header-only, and without std::locale, which fmt would bring in for digit grouping (no text here
// is grouped): it would triple the size of the WebAssembly module.
#define FMT_HEADER_ONLY
#define FMT_STATIC_THOUSANDS_SEPARATOR ','
#include <fmt/compile.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tarnvik {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentMarker(char c) { return c == 'e' || c == 'E'; }

// Exponents are kept far beyond any real's range but small enough never to overflow.
constexpr long long exponentCap = 1'000'000'000;

// The largest real written with 15 significant digits is "1.79769313486232E+308", just beyond the
// largest real itself; a number up to that text still reads as the largest real, so that every text
// numberToText writes reads back.
constexpr std::string_view largestRealDigits = "179769313486232";
constexpr long long largestRealExponent = 308;

// `number` is digits with at most one point, then an optional exponent ("12.5e-3"), no sign, no
// blank, at least one nonzero digit, and its value is beyond the largest real.
bool writesAsLargestReal(std::string_view number) {
    const std::size_t marker = number.find_first_of("eE");
    long long exponent = 0;
    if (marker != std::string_view::npos) {
        const bool negative = number[marker + 1] == '-';
        for (std::size_t i = marker + 1; i < number.size(); ++i)
            if (isDigit(number[i]) && exponent < exponentCap)
                exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
        number = number.substr(0, marker);
    }
    const std::size_t point = number.find('.');
    // The power of ten of the first digit; each further digit stands one place lower.
    long long leadingExponent =
        static_cast<long long>(point == std::string_view::npos ? number.size() : point) - 1 +
        exponent;
    std::string digits;
    for (char c : number) {
        if (c == '.') continue;
        if (c == '0' && digits.empty()) {
            --leadingExponent;
            continue;
        }
        digits += c;
    }
    if (leadingExponent != largestRealExponent) return false;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits <= largestRealDigits;  // without trailing zeros, text order is numeric order
}

enum class Range { fits, tooLarge };

struct RealReading {
    double value;
    Range range;
};

// `number` as in writesAsLargestReal, but any digits. The reader reports no range error: a number
// beyond the largest real comes back as infinity, one too small for a real as zero.
RealReading toReal(bool negative, std::string_view number) {
    double magnitude = 0.0;
    fast_float::from_chars(number.data(), number.data() + number.size(), magnitude);
    if (std::isinf(magnitude)) {
        const double largest = std::numeric_limits<double>::max();
        return {negative ? -largest : largest,
                writesAsLargestReal(number) ? Range::fits : Range::tooLarge};
    }
    return {negative ? -magnitude : magnitude, Range::fits};
}

enum class BlanksInside { skipped, refused };

// Where a decimal number stands at the start of a text: a sign, digits with at most one point, and
// an exponent. An exponent marker that no digit follows is not part of the number ("12e" reads as
// 12, ending at e).
struct DecimalReading {
    bool negative = false;
    bool hasDigit = false;
    std::size_t start = 0;           // the first digit or point, after the sign
    std::size_t end = 0;             // just after the last character that belongs to the number
    std::size_t characterCount = 0;  // of the number between start and end, blanks not counted
    // The number is significand * 10^decimalExponent, when the significand holds all its digits.
    std::uint64_t significand = 0;
    bool significandComplete = true;
    long long decimalExponent = 0;

    bool hasBlanksInside() const { return characterCount != end - start; }
};

// The value of eight decimal digits, all at once.
std::uint32_t eightDigits(const char* digits) {
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t value = 0;
    std::memcpy(&value, digits, sizeof value);
    value = ((value & 0x0f0f0f0f0f0f0f0f) * 2561) >> 8;
    value = ((value & 0x00ff00ff00ff00ff) * 6553601) >> 16;
    return static_cast<std::uint32_t>(((value & 0x0000ffff0000ffff) * 42949672960001) >> 32);
}

DecimalReading readDecimal(std::string_view text, BlanksInside blanks) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (blanks == BlanksInside::skipped && i < size && isBlank(text[i])) ++i;
    };
    DecimalReading reading{};
    bool seenPoint = false;
    // Locals, not the reading's members: a store through a reference could change the text, as far
    // as the compiler knows, and would be made at every digit.
    std::uint64_t significand = 0;
    int significandDigits = 0;
    bool significandComplete = true;
    long long fractionDigits = 0;
    const auto readSignificandDigits = [&] {
        const std::size_t first = i;
        while (i < size && isDigit(text[i])) ++i;
        if (seenPoint) fractionDigits += static_cast<long long>(i - first);
        std::size_t next = first;
        if (significand == 0)
            while (next < i && text[next] == '0') ++next;
        // 19 digits always fit 64 bits; a significand with more is not complete.
        std::size_t last = i;
        if (last - next > static_cast<std::size_t>(19 - significandDigits)) {
            significandComplete = false;
            last = next + static_cast<std::size_t>(19 - significandDigits);
        }
        significandDigits += static_cast<int>(last - next);
        for (; last - next >= 8; next += 8)
            significand = significand * 100'000'000 + eightDigits(text.data() + next);
        for (; next < last; ++next)
            significand = significand * 10 + static_cast<unsigned>(text[next] - '0');
        return i - first;
    };
    long long exponent = 0;
    const auto readExponentDigits = [&] {
        const std::size_t first = i;
        for (; i < size && isDigit(text[i]); ++i)
            if (exponent < exponentCap) exponent = exponent * 10 + (text[i] - '0');
        return i - first;
    };

    skipBlanks();
    reading.negative = i < size && text[i] == '-';
    if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
    skipBlanks();
    reading.start = i;
    std::size_t end = i;
    std::size_t characterCount = 0;
    for (;;) {
        if (const std::size_t digits = readSignificandDigits(); digits > 0) {
            reading.hasDigit = true;
            characterCount += digits;
            end = i;
        }
        if (i < size && text[i] == '.' && !seenPoint) {
            seenPoint = true;
            ++characterCount;
            end = ++i;
            continue;
        }
        if (i == size || !isBlank(text[i])) break;
        skipBlanks();
        if (i == size || !(isDigit(text[i]) || (text[i] == '.' && !seenPoint))) break;
    }
    reading.end = end;
    reading.characterCount = characterCount;
    reading.significand = significand;
    reading.significandComplete = significandComplete;
    reading.decimalExponent = -fractionDigits;
    if (!reading.hasDigit || i == size || !isExponentMarker(text[i])) return reading;

    std::size_t markerAndSign = 1;
    ++i;
    skipBlanks();
    const bool negativeExponent = i < size && text[i] == '-';
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        ++i;
        ++markerAndSign;
    }
    skipBlanks();
    if (i == size || !isDigit(text[i])) return reading;
    characterCount += markerAndSign;
    for (;;) {
        characterCount += readExponentDigits();
        end = i;
        if (i == size || !isBlank(text[i])) break;
        skipBlanks();
        if (i == size || !isDigit(text[i])) break;
    }
    reading.end = end;
    reading.characterCount = characterCount;
    reading.decimalExponent += negativeExponent ? -exponent : exponent;
    return reading;
}

// 10^0 up to 10^22, every one exact.
constexpr std::array<double, 23> exactPowersOfTen = [] {
    std::array<double, 23> powers{};
    double power = 1.0;
    for (double& entry : powers) {
        entry = power;
        power *= 10.0;
    }
    return powers;
}();

// Most numbers need no reader: a significand up to 2^53 and a power of ten up to 10^22 are both
// exact reals, so one multiplication or division rounds the number correctly.
std::optional<double> readExactly(const DecimalReading& reading) {
    const long long exponent = reading.decimalExponent;
    if (!reading.significandComplete || reading.significand > (std::uint64_t{1} << 53) ||
        exponent < -22 || exponent > 22)
        return std::nullopt;
    const auto significand = static_cast<double>(reading.significand);
    const double power =
        exactPowersOfTen[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
    const double magnitude = exponent < 0 ? significand / power : significand * power;
    return reading.negative ? -magnitude : magnitude;
}

// The value rounded to a whole real, an exact half going to the even neighbour.
double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every finite double
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

constexpr std::size_t significantDigits = 15;

// A real rounded to 15 significant digits: digits[0] stands for 10^exponent.
struct SignificantDigits {
    std::array<char, significantDigits> digits;
    int exponent;
};

__extension__ using UInt128 = unsigned __int128;

constexpr std::array<std::uint64_t, 28> powersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

// 10^-14 up to 10^16, each rounded once.
constexpr int lowestPowerOfTen = -14;
constexpr std::array<double, 31> powersOfTen = [] {
    std::array<double, 31> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i) {
        const int exponent = static_cast<int>(i) + lowestPowerOfTen;
        double exact = 1.0;  // 10^|exponent|, exact up to 10^22
        for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k) exact *= 10.0;
        powers[i] = exponent < 0 ? 1.0 / exact : exact;
    }
    return powers;
}();

constexpr std::uint64_t fifteenDigitFloor = 100'000'000'000'000;  // 10^14
constexpr std::uint64_t fifteenDigitEnd = 10 * fifteenDigitFloor;

// The last `count` decimal digits of `number`. Divisions by ten are multiplications by its
// reciprocal, exact for every 32-bit number: a division proper is slow in WebAssembly.
void writeDigits(std::uint32_t number, char* digits, std::size_t count) {
    for (std::size_t i = count; i-- > 0;) {
        const auto tenth = static_cast<std::uint32_t>((std::uint64_t{number} * 0xcccccccd) >> 35);
        digits[i] = static_cast<char>('0' + (number - tenth * 10));
        number = tenth;
    }
}

// The 15 significant digits by integer arithmetic, where the real times a power of ten that makes
// it a 15-digit whole number fits in 128 bits: reals from 1E-13 up to 1E+15, not subnormal. The
// exact product is rounded to a whole number, an exact half going to the even neighbour.
std::optional<SignificantDigits> roundInWholeNumbers(double magnitude) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biasedExponent = static_cast<int>(bits >> 52);
    if (biasedExponent == 0) return std::nullopt;
    const std::uint64_t significand = (bits & 0x000f'ffff'ffff'ffff) | 0x0010'0000'0000'0000;
    const int binaryExponent = biasedExponent - 1075;  // magnitude = significand * 2^binaryExponent

    // Magnitude times 10^scale is significand * 5^scale * 2^(binaryExponent + scale). The scale
    // comes from a guess of the decimal exponent (78913 / 2^18 is about log10(2)), set right by
    // comparing with powers of ten; a guess still off by one is set right below.
    int decimalExponent = ((binaryExponent + 52) * 78913) >> 18;
    const int above = decimalExponent + 1 - lowestPowerOfTen;
    if (above >= 0 && above < static_cast<int>(powersOfTen.size()) &&
        magnitude >= powersOfTen[static_cast<std::size_t>(above)])
        ++decimalExponent;
    int scale = 14 - decimalExponent;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (scale < 0 || scale >= static_cast<int>(powersOfFive.size())) return std::nullopt;
        const UInt128 product =
            UInt128{significand} * powersOfFive[static_cast<std::size_t>(scale)];
        const int shift = -(binaryExponent + scale);
        if (shift <= 0 || shift >= 128) return std::nullopt;
        const auto whole = static_cast<std::uint64_t>(product >> shift);
        if (whole >= fifteenDigitEnd) {
            --scale;
            continue;
        }
        if (whole < fifteenDigitFloor) {
            ++scale;
            continue;
        }
        const UInt128 remainder = product - (UInt128{whole} << shift);
        const UInt128 half = UInt128{1} << (shift - 1);
        std::uint64_t rounded = whole;
        if (remainder > half || (remainder == half && whole % 2 == 1)) ++rounded;
        int exponent = 14 - scale;
        if (rounded == fifteenDigitEnd) {
            rounded = fifteenDigitFloor;
            ++exponent;
        }
        SignificantDigits result{{}, exponent};
        // Two groups that fit 32 bits: the first 7 digits and the last 8.
        const auto high = static_cast<std::uint32_t>(rounded / 100'000'000);
        const auto low = static_cast<std::uint32_t>(rounded % 100'000'000);
        writeDigits(high, &result.digits[0], 7);
        writeDigits(low, &result.digits[7], 8);
        return result;
    }
    return std::nullopt;
}

// The exact binary value of a positive finite real rounded to 15 significant digits, an exact half
// going to the even neighbour.
SignificantDigits roundToSignificantDigits(double magnitude) {
    if (const auto quick = roundInWholeNumbers(magnitude)) return *quick;

    // "d.dddddddddddddde+XX"
    constexpr std::size_t marker = significantDigits + 1;
    std::array<char, 32> scientific{};
    const char* const scientificEnd =
        fmt::format_to(scientific.data(), FMT_COMPILE("{:.14e}"), magnitude);
    SignificantDigits result{};
    result.digits[0] = scientific[0];
    std::copy(&scientific[2], &scientific[marker], &result.digits[1]);
    for (const char* c = &scientific[marker + 2]; c != scientificEnd; ++c)
        result.exponent = result.exponent * 10 + (*c - '0');
    if (scientific[marker + 1] == '-') result.exponent = -result.exponent;
    return result;
}

bool mayHoldFullWidth(std::string_view text) { return !isAscii(text); }

}  // namespace

std::string foldFullWidth(std::string_view text) {
    if (!mayHoldFullWidth(text)) return std::string(text);
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](std::size_t at) {
            return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
        };
        // U+FF01 to U+FF5E are EF BC 81 to EF BD 9E, each 0xFEE0 above its ASCII counterpart;
        // U+3000 is E3 80 80.
        if (byte(i) == 0xEF && (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
            const unsigned code = 0xF000u | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
            if ((byte(i + 2) & 0xC0u) == 0x80u && code >= 0xFF01 && code <= 0xFF5E) {
                folded += static_cast<char>(code - 0xFEE0);
                i += 2;
                continue;
            }
        }
        if (byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            folded += ' ';
            i += 2;
            continue;
        }
        folded += text[i];
    }
    return folded;
}

namespace {

// The text without the commas of a whole part grouped in thousands, where its number starts with
// one: one to three digits, then one or more groups of a comma and exactly three digits, and then
// neither a digit nor a comma ("1,200", "12,345.5", "-1,200,000"). Nothing for any other text:
// "1,20" and "1,2000" are no grouping.
std::optional<std::string> withoutGroupCommas(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t lead = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == lead || i - lead > 3 || i == text.size() || text[i] != ',') return std::nullopt;
    std::string plain(text.substr(0, i));
    while (i < text.size() && text[i] == ',') {
        for (std::size_t digit = i + 1; digit <= i + 3; ++digit)
            if (digit >= text.size() || !isDigit(text[digit])) return std::nullopt;
        plain.append(text.substr(i + 1, 3));
        i += 4;
    }
    if (i < text.size() && isDigit(text[i])) return std::nullopt;
    plain.append(text.substr(i));
    return plain;
}

double readLeadingNumber(std::string_view text) {
    const DecimalReading reading = readDecimal(text, BlanksInside::skipped);
    if (!reading.hasDigit) return 0.0;
    if (const auto exact = readExactly(reading)) return *exact;
    const std::string_view number = text.substr(reading.start, reading.end - reading.start);
    if (!reading.hasBlanksInside()) return toReal(reading.negative, number).value;
    std::string withoutBlanks;
    for (char c : number)
        if (!isBlank(c)) withoutBlanks += c;
    return toReal(reading.negative, withoutBlanks).value;
}

std::optional<double> readStrictNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    const DecimalReading reading = readDecimal(text, BlanksInside::refused);
    if (!reading.hasDigit || reading.end != text.size()) return std::nullopt;
    if (const auto exact = readExactly(reading)) return exact;
    const RealReading real =
        toReal(reading.negative, text.substr(reading.start, reading.end - reading.start));
    if (real.range == Range::tooLarge) return std::nullopt;
    return real.value;
}

}  // namespace

// Most texts hold neither a full-width form nor a comma, and are read in place.
template <typename Read>
auto readFolded(std::string_view text, Read read) {
    std::string folded;
    if (mayHoldFullWidth(text)) {
        folded = foldFullWidth(text);
        text = folded;
    }
    if (text.find(',') != std::string_view::npos)
        if (const auto plain = withoutGroupCommas(text)) return read(*plain);
    return read(text);
}

double parseLeadingNumber(std::string_view text) { return readFolded(text, readLeadingNumber); }

std::optional<double> parseStrictNumber(std::string_view text) {
    return readFolded(text, readStrictNumber);
}

std::optional<std::string> plainNumberText(std::string_view text) {
    // Most cells already hold a plain number.
    if (!text.empty() && (isDigit(text.front()) || text.front() == '.') &&
        (isDigit(text.back()) || text.back() == '.') && text.find(',') == std::string_view::npos &&
        !mayHoldFullWidth(text))
        return readStrictNumber(text) ? std::optional<std::string>(text) : std::nullopt;
    const std::string folded = foldFullWidth(text);
    const std::size_t first = folded.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) return std::nullopt;
    std::string plain = folded.substr(first, folded.find_last_not_of(" \t\n\r") + 1 - first);
    if (plain.find(',') != std::string::npos) {
        auto grouped = withoutGroupCommas(plain);
        if (!grouped) return std::nullopt;
        plain = std::move(*grouped);
    }
    if (!readStrictNumber(plain)) return std::nullopt;
    return plain;
}

std::string numberToText(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return "";
    if (*value == 0.0) return "0";
    // A whole number below 10^15 is its own 15 significant digits: written as it is, without the
    // rounding every other number needs. Counts, lines and whole volumes are most of a batch's.
    if (std::fabs(*value) < 1e15 && *value == std::trunc(*value)) {
        std::array<char, 17> text{};
        char* end = text.data() + text.size();
        char* out = end;
        for (auto whole = static_cast<std::uint64_t>(std::fabs(*value)); whole != 0; whole /= 10)
            *--out = static_cast<char>('0' + whole % 10);
        if (*value < 0) *--out = '-';
        return std::string(out, end);
    }

    const auto [digits, exponent] = roundToSignificantDigits(std::fabs(*value));
    std::size_t digitCount = significantDigits;
    while (digitCount > 1 && digits[digitCount - 1] == '0') --digitCount;

    // The longest text is "-0.000" and 15 digits, or a sign, 15 digits, a point and "E-324".
    std::array<char, 32> text{};
    char* out = text.data();
    const auto put = [&](const char* first, std::size_t count) {
        out = std::copy_n(first, count, out);
    };
    if (*value < 0) *out++ = '-';
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            put("0.000", static_cast<std::size_t>(1 - exponent));
            put(digits.data(), digitCount);
        } else {
            const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
            if (digitCount <= wholeDigits) {
                put(digits.data(), digitCount);
                out = std::fill_n(out, wholeDigits - digitCount, '0');
            } else {
                put(digits.data(), wholeDigits);
                *out++ = '.';
                put(&digits[wholeDigits], digitCount - wholeDigits);
            }
        }
    } else {
        *out++ = digits[0];
        if (digitCount > 1) {
            *out++ = '.';
            put(&digits[1], digitCount - 1);
        }
        put(exponent < 0 ? "E-" : "E+", 2);
        const int exponentSize = std::abs(exponent);  // at least two digits
        if (exponentSize >= 100) *out++ = static_cast<char>('0' + exponentSize / 100);
        *out++ = static_cast<char>('0' + exponentSize / 10 % 10);
        *out++ = static_cast<char>('0' + exponentSize % 10);
    }
    return std::string(text.data(), out);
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

}  // namespace tarnvik
