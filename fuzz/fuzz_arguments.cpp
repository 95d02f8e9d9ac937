// The command line's arguments come from whoever runs the program: any bytes, split at NUL into
// arguments. Parsing and reading a building must not crash; a refusal always has a code and a
// message, and a building that is read replays on the window to an outcome.
#include "cli/arguments.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    const tarnvik::ParsedArguments parsed = tarnvik::parseArguments(arguments);
    if (parsed.refusal) {
        check(!parsed.refusal->code.empty() && !parsed.refusal->message.empty());
        return 0;
    }
    tarnvik::Building building;
    if (const auto refusal = tarnvik::readBuilding(parsed.arguments, building)) {
        check(!refusal->code.empty() && !refusal->message.empty());
        return 0;
    }
    static tarnvik::BuildingReplay replay;
    const tarnvik::BuildingOutcome outcome = replay.replay(building);
    check(outcome.calculated != !outcome.code.empty());
    return 0;
}
