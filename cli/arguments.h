#pragma once

#include "model/building.h"
#include "model/project.h"
#include "model/refusals.h"
#include "model/window_model.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The command line's options: one table, read by the parser, the help and the building's replay.
namespace tarnvik {

namespace argumentName {
inline constexpr std::string_view help = "help";
inline constexpr std::string_view helpAll = "help-all";
inline constexpr std::string_view version = "version";
inline constexpr std::string_view sheet = "sheet";
inline constexpr std::string_view batch = "batch";
inline constexpr std::string_view output = "output";
inline constexpr std::string_view worksheet = "worksheet";
inline constexpr std::string_view format = "format";
inline constexpr std::string_view pdf = "pdf";
inline constexpr std::string_view lang = "lang";
inline constexpr std::string_view project = "project";
inline constexpr std::string_view projectNumber = "project-number";
inline constexpr std::string_view building = "building";
inline constexpr std::string_view designer = "designer";
inline constexpr std::string_view checker = "checker";
inline constexpr std::string_view approver = "approver";
}  // namespace argumentName

struct ArgumentSpec {
    std::string_view name;       // without its dashes
    std::string_view shortName;  // "-h", or empty
    std::string_view valueName;  // empty: a switch
    std::string_view help;       // empty for a building option: its help comes from the window
    std::string_view building;   // the building option it sets, if any
    std::string_view preset;     // a switch's value for that option
    std::string ProjectInfo::*project = nullptr;  // the field of the sheet's project it gives
};

// The arguments given, in order, each with its value ("" for a switch).
struct Arguments {
    std::vector<std::pair<const ArgumentSpec*, std::string>> given;
    std::optional<std::string> calculationFile;  // the one argument that is not an option

    bool isSet(std::string_view name) const;
    // The last value given; nothing when the option is not.
    std::optional<std::string> value(std::string_view name) const;
};

struct ParsedArguments {
    Arguments arguments;
    std::optional<Refusal> refusal;  // a usage error
};

// Reads the arguments after the program's name: "--name value", "--name=value", switches, and
// "--" before arguments that are not options. One calculation file may be given; any other
// argument that is not an option is a usage error, and a building list (.csv, .xlsx, .ods, .xls) is
// answered with the --batch that was meant.
ParsedArguments parseArguments(std::span<const std::string> arguments);

// Whether a file's name ends as a building list's does: .csv, or a workbook's .xlsx, .ods, .xls.
bool namesBuildingList(std::string_view path);

// The building that the building options give, read as a batch cell is; the option is named with
// its dashes in a refusal.
std::optional<Refusal> readBuilding(const Arguments& arguments, Building& building);

// The project the sheet names: `project` with the fields --project and the options beside it give.
ProjectInfo readProject(const Arguments& arguments, ProjectInfo project = {});

// Whether any of those options is given.
bool hasProjectOption(const Arguments& arguments);

// --help: every option, with the window's start-up values as defaults, and examples. --help-all
// adds the batch file's columns in and out and the values each accepts.
std::string helpText(const WindowModel& startWindow, bool all);

}  // namespace tarnvik
