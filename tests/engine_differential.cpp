// Runs random reals, texts and calculations through the engine and prints what comes out, so that
// two builds of the engine (native and WebAssembly) can be compared byte for byte.
//
//   engine_differential digests <conversion cases> <calculation cases>
//       one line per block of cases: the section, the block's number and a digest of its lines
//   engine_differential lines <conversions|calculations> <block>
//       the lines of one block, to show where two builds part
//
// Every case draws its values from its own generator, seeded by its section and number, so that a
// block can be printed alone. Every value is drawn in a statement of its own: the order in which a
// compiler evaluates a call's arguments is not fixed.
#include "engine/building_class.h"
#include "engine/calculate.h"
#include "engine/numeric_text.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

// Number of cases per block in both modes, so a block number printed by `digests` is the same
// block that `lines` prints.
constexpr std::uint64_t blockSize = 10'000;

// splitmix64: the same sequence on every compiler and standard library.
class Random {
public:
    // The seed is the whole state: two generators built from the same seed give the same sequence
    // on every build.
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // Each call advances the state by a fixed step and mixes the result with shifts and
    // multiplications; unsigned arithmetic wraps, so overflow is well defined.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    // 0 up to, not including, `bound`.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    // Uses only the lowest bit of the next draw.
    bool coin() { return (next() & 1) != 0; }
    // Draws one index with `below(size)`; a call with an empty array would divide by zero, so
    // every table passed here has entries.
    template <typename T, std::size_t size>
    const T& pick(const std::array<T, size>& choices) {
        // The index is below `size`, so the lookup stays inside the array.
        return choices[static_cast<std::size_t>(below(size))];
    }

private:
    std::uint64_t state_;
};

// Copies the 64 bits into a double unchanged, so exact bit patterns (signed zeros, infinities, any
// NaN) can be written as integers.
double fromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The inverse of `fromBits`; `Line` uses it to print a double by its bits, so two builds must
// agree to the last bit, sign of zero and NaN payload included.
std::uint64_t toBits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Hand-picked reals: both zeros, bit patterns at the edges of the double range and of the
// subnormals, values at and just beside 1e15 and 0.0001, halves beside the 32-bit integer limits,
// and small exact halves.
const std::array<double, 24> specialReals = {0.0,
                                             -0.0,
                                             fromBits(0x7ff0000000000000),
                                             fromBits(0xfff0000000000000),
                                             fromBits(0x7ff8000000000000),
                                             fromBits(0x7fefffffffffffff),
                                             fromBits(0xffefffffffffffff),
                                             fromBits(1),
                                             fromBits(0x000fffffffffffff),
                                             fromBits(0x0010000000000000),
                                             1e15,
                                             999999999999999.5,
                                             999999999999999.4,
                                             0.0001,
                                             0.00009999999999999999,
                                             1e-5,
                                             2147483647.5,
                                             -2147483648.5,
                                             2147483646.5,
                                             0.5,
                                             1.5,
                                             2.5,
                                             0.49999999999999994,
                                             376.5000000000002};

// Hand-picked texts for the parsers: empty and blank texts, lone signs and points, broken
// exponents, digit groups, a hex prefix, spellings of infinity and NaN, texts beyond and at the
// ends of the double range, one non-ASCII byte sequence and doubled signs.
const std::array<std::string_view, 40> specialTexts = {"",
                                                       " ",
                                                       "\t\n",
                                                       "+",
                                                       "-",
                                                       ".",
                                                       "e5",
                                                       "1e",
                                                       "1e+",
                                                       "12e+x",
                                                       "1 e 1 2",
                                                       "1,500",
                                                       " 1 500 ",
                                                       "0x10",
                                                       "inf",
                                                       "-inf",
                                                       "nan",
                                                       "NaN",
                                                       "infinity",
                                                       "1e400",
                                                       "-1e400",
                                                       "1E+308",
                                                       "1e-400",
                                                       "4.9e-324",
                                                       "2.4703282292062327e-324",
                                                       "2.4703282292062328e-324",
                                                       "1.79769313486232E+308",
                                                       "-1.79769313486232E+308",
                                                       "1.797693134862321E+308",
                                                       "1.7976931348623157E+308",
                                                       "1.7976931348623158E+308",
                                                       "1.7976931348623159E+308",
                                                       "-0",
                                                       "\xef\xbc\x91\xef\xbc\x92",
                                                       "2000",
                                                       "1999.9999999999999",
                                                       "0.95",
                                                       "+.5",
                                                       "5.",
                                                       "--1"};

// Digits appear twice so that random texts are mostly numeric; the last two entries are bytes
// above 0x7f, so random texts can hold non-ASCII bytes.
const std::array<char, 28> textCharacters = {
    '0', '1', '2', '3', '4', '5',  '6',  '7', '8', '9', '0', '9', '.',    '.',
    'e', 'E', '+', '-', ' ', '\t', '\n', 'x', 'a', ',', 'i', 'n', '\xef', '\xbc'};

// Each digit takes its own draw, so a longer text moves the generator further; a count of zero
// gives an empty text.
std::string digitsText(Random& random, std::uint64_t count) {
    std::string digits;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto digit = static_cast<char>('0' + random.below(10));
        digits += digit;
    }
    return digits;
}

// Builds sign, whole part, optional fraction and optional exponent, each present or absent by its
// own draw; with zero whole digits and no fraction the text can be empty, "-" or "+", or start
// straight with a point or an exponent.
std::string decimalText(Random& random) {
    std::string text;
    // Draws 0 to 3: 1 gives '-', 2 gives '+', 0 and 3 give no sign, so half of the texts are
    // unsigned.
    const std::uint64_t sign = random.below(4);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    // Half the time 0 to 3 digits, half the time 0 to 39, which reaches past the 17 digits a
    // double can tell apart.
    const std::uint64_t wholeDigits = random.below(random.coin() ? 4 : 40);
    text += digitsText(random, wholeDigits);
    if (random.coin()) {
        text += '.';
        const std::uint64_t fractionDigits = random.below(random.coin() ? 4 : 40);
        text += digitsText(random, fractionDigits);
    }
    if (random.coin()) {
        text += random.coin() ? 'e' : 'E';
        const std::uint64_t exponentSign = random.below(3);
        if (exponentSign == 1) text += '-';
        if (exponentSign == 2) text += '+';
        // One to three exponent digits, so exponents up to 999 in either direction, far beyond the
        // double range.
        const std::uint64_t exponentDigits = 1 + random.below(3);
        text += digitsText(random, exponentDigits);
    }
    return text;
}

// A decimal with 16 significant digits whose 16th is 5: halfway between two 15-digit texts, so
// that the real read from it lies close to where writing must decide how to round.
double nearHalfway(Random& random) {
    // One, fourteen random digits and a five make sixteen significant digits; the optional one to
    // three digits after the five move it just off the exact halfway point.
    std::string text = "1";
    text += digitsText(random, 14);
    text += '5';
    if (random.coin()) text += digitsText(random, 1 + random.below(3));
    text += "e";
    // Draws 0 to 629 and shifts it down by 320, so the exponent runs from -320 to 309.
    const std::uint64_t exponent = random.below(630);
    text += std::to_string(static_cast<int>(exponent) - 320);
    return tarnvik::parseLeadingNumber(text);
}

// Nine equally likely kinds of real; every case returns on its own, and the last, default branch
// picks one of the hand-picked reals.
double randomReal(Random& random) {
    switch (random.below(9)) {
        case 0:
            // Any bit pattern at all, so infinities, NaNs and subnormals come up too.
            return fromBits(random.next());
        case 1: {
            // Keeps the top 53 bits of a draw and divides by 2 to the 53rd, a value in [0, 1)
            // scaled to [0, 1000).
            const double unit = static_cast<double>(random.next() >> 11) / 9007199254740992.0;
            return unit * 1000.0;
        }
        case 2: {
            // A whole number below a billion divided by 1 to 10^9: e.g. 123456789 with 4 places
            // gives the double nearest 12345.6789, then a random sign.
            const std::uint64_t whole = random.below(1'000'000'000);
            const std::uint64_t places = random.below(10);
            double scale = 1.0;
            for (std::uint64_t i = 0; i < places; ++i) scale *= 10.0;
            const double magnitude = static_cast<double>(whole) / scale;
            return random.coin() ? -magnitude : magnitude;
        }
        case 3:
            return nearHalfway(random);
        case 4: {  // any finite real, each binade alike
            const std::uint64_t sign = random.next() & 0x8000000000000000;
            // The exponent field is drawn from 0 to 2046, never all ones.
            const std::uint64_t exponent = random.below(2047) << 52;
            const std::uint64_t fraction = random.next() & 0x000fffffffffffff;
            return fromBits(sign | exponent | fraction);
        }
        case 5: {  // near a half, across the 32-bit range
            // Whole numbers from -2.2 billion to just under 2.2 billion, past both ends of the
            // 32-bit range, then one of three offsets at or beside one half.
            const auto whole = static_cast<double>(random.below(4'400'000'000)) - 2'200'000'000.0;
            const std::uint64_t offset = random.below(3);
            return whole + (offset == 0   ? 0.5
                            : offset == 1 ? 0.49999999999999994
                                          : 0.5000000000000001);
        }
        case 6: {  // a volume as the formula leaves it
            const auto persons = static_cast<double>(random.below(100'000));
            const auto quota = static_cast<double>(random.below(400));
            // For example 150 persons with a quota of 200 give 150 × 200 × 0.7 / 1000 × 0.5 = 10.5
            // in exact arithmetic; the double may differ in its last bits.
            return persons * quota * 0.7 / 1000.0 * 0.5;
        }
        case 7: {  // 16 digits ending in 5, halved a few times: often exactly halfway at 15 digits
            const std::uint64_t tail = random.below(80'000'000'000'000);
            double tie = static_cast<double>(1'000'000'000'000'005 + 10 * tail);
            // Zero to 39 halvings, each exact unless the value falls into the subnormals.
            const std::uint64_t halvings = random.below(40);
            for (std::uint64_t i = 0; i < halvings; ++i) tie /= 2;
            return tie;
        }
        default:
            return random.pick(specialReals);
    }
}

// Six equally likely kinds of text; the last, default branch picks one of the hand-picked texts.
std::string randomText(Random& random) {
    switch (random.below(6)) {
        case 0: {
            std::string text;
            // Zero to 23 characters drawn one by one from `textCharacters`.
            const std::uint64_t length = random.below(24);
            for (std::uint64_t i = 0; i < length; ++i) text += random.pick(textCharacters);
            return text;
        }
        case 1:
            // A text the engine itself wrote, so reading it back tests the round trip.
            return tarnvik::numberToText(randomReal(random));
        case 2:
            return decimalText(random);
        case 3: {  // a number with blanks, signs or junk around and inside it
            std::string text = decimalText(random);
            const std::uint64_t insertions = random.below(4);
            for (std::uint64_t i = 0; i < insertions; ++i) {
                // Positions run from 0 to the current size, so a character can land before the
                // first or after the last one.
                const std::uint64_t at = random.below(text.size() + 1);
                const char inserted = random.pick(textCharacters);
                text.insert(static_cast<std::size_t>(at), 1, inserted);
            }
            return text;
        }
        case 4: {  // very many digits
            // One to 800 digits, so the text is never empty and `below(text.size())` never gets
            // zero.
            std::string text = digitsText(random, 1 + random.below(800));
            if (random.coin()) {
                const std::uint64_t at = random.below(text.size());
                text.insert(static_cast<std::size_t>(at), 1, '.');
            }
            if (random.coin()) {
                text += "e-";
                // An exponent of 0 to 799, always negative, so a long digit run can be scaled back
                // into range or underflow.
                text += std::to_string(random.below(800));
            }
            return text;
        }
        default:
            return std::string(random.pick(specialTexts));
    }
}

// Builds one case's output line: every value ends with '|', and bytes outside printable ASCII, the
// backslash and the bar are written as \x and two hex digits, so a line never holds a raw
// separator or control byte; e.g. the text "a|b" becomes "a\x7cb|".
class Line {
public:
    Line& operator<<(std::string_view text) {
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f && c != '\\' && c != '|') {
                text_ += c;
            } else {
                text_ += "\\x";
                hex(byte, 2);
            }
        }
        text_ += '|';
        return *this;
    }
    // A double is written as the 16 hex digits of its bits, not as a decimal, so no printing
    // routine of either build can hide a difference.
    Line& operator<<(double value) {
        hex(toBits(value), 16);
        text_ += '|';
        return *this;
    }
    template <typename T>
    Line& operator<<(const std::optional<T>& value) {
        // A present value goes through the overload for its type; an absent one writes "none|".
        if (value) return *this << *value;
        text_ += "none|";
        return *this;
    }
    // Integers go in as decimal text; callers cast to `std::int32_t` to choose this overload.
    Line& operator<<(std::int32_t value) {
        text_ += std::to_string(value);
        text_ += '|';
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    // Writes `digits` nibbles, most significant first, in lower-case hex.
    void hex(std::uint64_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            text_ += "0123456789abcdef"[(value >> shift) & 0xf];
    }
    std::string text_;
};

// The high 32 bits of the seed are a fixed constant for this section and the low bits the case
// number, so case n of each section has its own stream and can be printed alone.
std::string conversionCase(std::uint64_t number) {
    Random random(0x636f6e76ull * 0x100000000ull + number);
    const double a = randomReal(random);
    const double b = randomReal(random);
    const std::string text = randomText(random);
    // Places to round to, from -1 to 16.
    const auto decimals = static_cast<int>(random.below(18)) - 1;

    // The fields follow in a fixed order: both reals, the writing and rounding of `a`, then sum,
    // difference, product and quotient of `a` and `b`.
    Line line;
    line << a << b << tarnvik::numberToText(a) << tarnvik::roundDecimals(a, decimals)
         << tarnvik::numberToText(tarnvik::roundDecimals(a, 3)) << tarnvik::roundToWhole(a)
         << tarnvik::add(a, b) << tarnvik::subtract(a, b) << tarnvik::multiply(a, b)
         << tarnvik::divide(a, b);
    // The same text goes to both parsers, and each parse result is written again as text, so a
    // difference in reading and in writing show up in separate fields.
    const double leading = tarnvik::parseLeadingNumber(text);
    const auto strict = tarnvik::parseStrictNumber(text);
    line << text << leading << strict << tarnvik::numberToText(leading)
         << tarnvik::numberToText(strict);
    return line.text();
}

// Four equally likely kinds of text for the three input boxes; `randomText` can itself pick a
// hand-picked text, so those come up more often than one case in four.
std::string inputText(Random& random) {
    switch (random.below(4)) {
        case 0: {  // a plausible whole number
            // Half the time 0 to 499, half the time 0 to 4999.
            const std::uint64_t whole = random.below(random.coin() ? 500 : 5000);
            return std::to_string(whole);
        }
        case 1:
            return tarnvik::numberToText(randomReal(random));
        case 2:
            return randomText(random);
        default:
            return std::string(random.pick(specialTexts));
    }
}

// Seeded like `conversionCase` but with another high constant, so the two sections never share a
// stream.
std::string calculationCase(std::uint64_t number) {
    Random random(0x63616c63ull * 0x100000000ull + number);
    tarnvik::DesignInputs inputs;
    inputs.totalPersonsText = inputText(random);
    inputs.sewageQuotaText = inputText(random);
    inputs.actualUsersText = inputText(random);
    // Every combination of the options in turn: 3 retention times, 3 cleaning cycles, 6 switches.
    std::uint64_t options = number % (3 * 3 * 64);
    // Retention time changes fastest: case numbers 0, 1, 2 give 12, 24 and 36 hours.
    inputs.retentionHours = std::array{12, 24, 36}[static_cast<std::size_t>(options % 3)];
    options /= 3;
    // After dividing by 3, the cleaning cycle changes every three cases.
    inputs.cleaningDays = std::array{90, 180, 360}[static_cast<std::size_t>(options % 3)];
    options /= 3;
    // After dividing by 9, the six bits of what is left give the six switches; e.g. case 577
    // leaves 1: 24 hours, 90 days and every switch off.
    inputs.combinedDischarge = (options & 1) != 0;
    inputs.brickStructure = (options & 2) != 0;
    inputs.highInlet = (options & 4) != 0;
    inputs.soilCover = (options & 8) != 0;
    inputs.vehicleLoad = (options & 16) != 0;
    inputs.groundwater = (options & 32) != 0;

    // Drawn after the three input texts, so adding a draw before it would change every later value
    // of every case.
    const std::uint64_t buildingClass = random.below(tarnvik::buildingClassNames.size());
    const std::string_view className =
        tarnvik::buildingClassNames[static_cast<std::size_t>(buildingClass)];

    Line line;
    // Fields: the three input texts, the option combination, the users derived for the drawn class
    // and whether the total is refused.
    line << inputs.totalPersonsText << inputs.sewageQuotaText << inputs.actualUsersText
         << static_cast<std::int32_t>(number % (3 * 3 * 64))
         << tarnvik::deriveActualUsers(static_cast<int>(buildingClass), inputs.totalPersonsText)
         << (tarnvik::isTotalPersonsRefused(inputs.totalPersonsText) ? "refused" : "taken");
    // Only a result gets a sheet; a silent stop and a notice each write a short line of their own.
    const auto outcome = tarnvik::calculate(inputs);
    if (std::holds_alternative<tarnvik::SilentStop>(outcome)) {
        line << "silent";
    } else if (const auto* notice = std::get_if<tarnvik::Notice>(&outcome)) {
        line << "notice" << notice->message << static_cast<std::int32_t>(notice->focus);
    } else {
        const auto& result = std::get<tarnvik::CalculationResult>(outcome);
        line << "result" << result.volumeCaption << result.shownNominal << result.report
             << tarnvik::volumeTermsText(result)
             << tarnvik::renderSheetText(
                    tarnvik::buildCalculationSheet(inputs, className, result, "2026-12-12"));
    }
    return line.text();
}

// A section pairs the name given on the command line and in the output with the function that
// builds case n's line.
struct Section {
    std::string_view name;
    std::string (*makeCase)(std::uint64_t);
};

// Listed in the order of the `digests` counts: conversions first, then calculations.
const std::array<Section, 2> sections = {Section{"conversions", conversionCase},
                                         Section{"calculations", calculationCase}};

// FNV-1a, 64 bits.
std::uint64_t digest(std::uint64_t hash, std::string_view bytes) {
    // The hash passed in carries on, so feeding several texts in turn gives the hash of their
    // concatenation.
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        // Multiplication wraps modulo 2 to the 64th, as FNV-1a expects.
        hash *= 0x100000001b3;
    }
    return hash;
}

// Accepts only a non-empty run of decimal digits, so a sign, blank or any other character makes
// the call fail and `main` print the usage.
bool readCount(const char* text, std::uint64_t& count) {
    count = 0;
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        count = count * 10 + static_cast<std::uint64_t>(*text - '0');
    }
    return true;
}

// Exit status 2 for a wrong command line, apart from 0 for a finished run.
int usage() {
    std::fputs(
        "usage: engine_differential digests <conversion cases> <calculation cases>\n"
        "       engine_differential lines <conversions|calculations> <block>\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    // Both counts are read before any case is run; a count of zero prints nothing for that
    // section.
    if (mode == "digests" && argc == 4) {
        std::array<std::uint64_t, 2> counts{};
        if (!readCount(argv[2], counts[0]) || !readCount(argv[3], counts[1])) return usage();
        for (std::size_t s = 0; s < sections.size(); ++s) {
            // Blocks of 10000; the last one may be shorter: 25000 cases give blocks 0, 1 and 2,
            // the last one covering cases 20000 to 24999.
            for (std::uint64_t first = 0; first < counts[s]; first += blockSize) {
                // Each block starts again from the FNV-1a offset basis, so a block's digest does
                // not depend on the blocks before it.
                std::uint64_t hash = 0xcbf29ce484222325;
                const std::uint64_t end =
                    first + blockSize < counts[s] ? first + blockSize : counts[s];
                for (std::uint64_t number = first; number < end; ++number) {
                    hash = digest(hash, sections[s].makeCase(number));
                    // A newline after every line, so that "ab" then "c" and "a" then "bc" hash
                    // differently.
                    hash = digest(hash, "\n");
                }
                // One line per block, e.g. "conversions 0 " followed by the 16 hex digits of the
                // digest.
                std::printf("%s %llu %016llx\n", std::string(sections[s].name).c_str(),
                            static_cast<unsigned long long>(first / blockSize),
                            static_cast<unsigned long long>(hash));
            }
        }
        return 0;
    }
    if (mode == "lines" && argc == 4) {
        std::uint64_t block = 0;
        if (!readCount(argv[3], block)) return usage();
        for (const Section& section : sections) {
            // A section name that matches neither entry leaves the loop and ends in the usage
            // message.
            if (section.name != argv[2]) continue;
            // Always prints all 10000 cases of the block, whatever counts a `digests` run used,
            // each line led by its case number and a bar.
            for (std::uint64_t number = block * blockSize; number < (block + 1) * blockSize;
                 ++number)
                std::printf("%llu|%s\n", static_cast<unsigned long long>(number),
                            section.makeCase(number).c_str());
            return 0;
        }
    }
    return usage();
}
