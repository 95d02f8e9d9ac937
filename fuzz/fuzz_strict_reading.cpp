// Strict reading against the C library's strtod in the C locale, on every text both accept: the
// same real, bit for bit, signed zero included.
//
// strtod also reads hexadecimal numbers, inf and nan, which strict reading refuses, and it stops
// early where strict reading refuses the whole text; such texts are not compared. Blanks around
// the number, which strict reading allows, are cut off first, as strtod takes no trailing blank.
// A number beyond the largest real is refused by strict reading, except up to the largest real
// written with 15 significant digits, which reads as the largest real where strtod overflows.
#include "engine/numeric_text.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::uint64_t bits(double value) {
    std::uint64_t result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    const auto strict = tarnvik::parseStrictNumber(text);
    if (!strict) return 0;

    const std::string terminated(text);  // strtod reads up to the first NUL
    char* end = nullptr;
    errno = 0;
    const double library = std::strtod(terminated.c_str(), &end);
    if (end != terminated.c_str() + terminated.size()) return 0;

    if (std::isinf(library)) {
        require(errno == ERANGE);
        require(std::fabs(*strict) == std::numeric_limits<double>::max());
        require(std::signbit(*strict) == std::signbit(library));
        return 0;
    }
    require(bits(*strict) == bits(library));
    return 0;
}
