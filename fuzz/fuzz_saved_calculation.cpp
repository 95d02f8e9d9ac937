// A saved calculation, as a file or as a link, from anyone's machine. Whatever is read opens on a
// window, and saving that window and opening it again gives the same window: a file the program
// accepts it can always give back. Read by the command line, every box holds a number the window
// reads as it is written, or the file is refused with why.
#include "engine/numeric_text.h"
#include "model/calculation_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

void require(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_saved_calculation.cpp:%d: requirement failed\n", line);
    std::abort();
}

bool sameInputs(const tarnvik::WindowModel& a, const tarnvik::WindowModel& b) {
    return a.designInputs() == b.designInputs() && a.buildingClass() == b.buildingClass() &&
           a.state(tarnvik::control::totalPersons).text ==
               b.state(tarnvik::control::totalPersons).text;
}

void check(const std::variant<tarnvik::SavedCalculation, tarnvik::Refusal>& read) {
    using namespace tarnvik;
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        require(!refusal->code.empty() && !refusal->message.empty());
        return;
    }
    WindowModel window;
    openCalculation(window, std::get<SavedCalculation>(read));

    const auto again = readCalculationFile(calculationFileText(window));
    require(std::holds_alternative<SavedCalculation>(again));
    WindowModel reopened;
    openCalculation(reopened, std::get<SavedCalculation>(again));
    require(sameInputs(window, reopened));
    require(window.project() == reopened.project());

    const auto linked = readCalculationLink(calculationLink(window));
    require(std::holds_alternative<SavedCalculation>(linked));
    WindowModel fromLink;
    openCalculation(fromLink, std::get<SavedCalculation>(linked));
    require(sameInputs(window, fromLink));
}

// Read strictly, every box of a file that is taken holds a number the window reads as written.
void checkStrict(const std::variant<tarnvik::SavedCalculation, tarnvik::Refusal>& read) {
    using namespace tarnvik;
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        require(!refusal->code.empty() && !refusal->message.empty());
        return;
    }
    for (const auto& [box, text] : std::get<SavedCalculation>(read).building.typed) {
        const auto number = parseStrictNumber(text);
        require(text.empty() || (number && *number == parseLeadingNumber(text)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(tarnvik::readCalculationFile(text));
    checkStrict(tarnvik::readCalculationFile(text, tarnvik::Reading::strict));
    check(tarnvik::readCalculationLink(text));
    return 0;
}
