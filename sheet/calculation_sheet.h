#pragma once

#include "engine/calculate.h"
#include "model/project.h"
#include "model/window_model.h"
#include "sheet/tank_drawing.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The calculation sheet handed to the design review: the project, the inputs, the formula with its
// numbers, the two terms, the volume and the result, all as the window writes them.
namespace tarnvik {

// One line of the sheet: a caption and its value, or a caption alone.
struct SheetEntry {
    std::string caption;
    std::string value;
};

// A constant of the formula: its symbol, its value and what it stands for.
struct SheetConstant {
    std::string symbol;
    std::string value;
    std::string meaning;
};

struct CalculationSheet {
    std::string title;
    std::string date;
    std::vector<SheetEntry> project;  // name, number and building; an empty field is a blank line
    std::vector<SheetEntry> inputs;
    std::vector<std::string> formula;  // the formula, then with the numbers put in
    std::vector<SheetConstant> constants;
    std::vector<SheetEntry> volumes;  // Vw, Vn, V and the whole volume
    // The tank chosen (its volume, model code, atlas, slab and body), or the compartments' volumes.
    std::vector<SheetEntry> selection;
    std::vector<std::string> notes;  // under the selection: the undersize note, the least sizes
    TankDrawing drawing;             // beside the selection
    // A tank several buildings share: a heading row, a row for each building, and their sums;
    // empty for a building's own tank.
    std::vector<std::vector<std::string>> buildings;
    // Designer, checker and approver, each a name or a line to sign on, and the date.
    std::vector<SheetEntry> signatures;
    std::string program;  // the program and version every page names
};

// The sheet of a calculation that gave a result; `buildingClass` is the class's name and `date`
// the day of the calculation as it is to be printed.
CalculationSheet buildCalculationSheet(const DesignInputs& inputs, std::string_view buildingClass,
                                       const CalculationResult& result, std::string_view date,
                                       const ProjectInfo& project = {});

// One building of a tank several share: its inputs as the window held them, and its two terms.
struct TankBuildingTerms {
    long long line = 0;  // its row in the building list
    std::string label;
    std::string buildingClass;  // the class's name
    std::string total, quota, users;
    double sewageTerm = 0, sludgeTerm = 0;
};

// The sheet of a tank several buildings share: their table (N, α×N, q, Vw, Vn and the sums, the
// printed terms adding up to the printed sums), the formula once with its constants, the sums as
// the tank's terms, and the tank chosen from V. `settings` holds the tank's own settings; the
// project's building is the tank.
CalculationSheet buildSharedTankSheet(std::string_view tankName,
                                      const std::vector<TankBuildingTerms>& buildings,
                                      const DesignInputs& settings, const CalculationResult& result,
                                      std::string_view date, const ProjectInfo& project = {});

// The sheet of the window's report, with the window's project and the calculation's day; nothing
// before any report, and nothing while the report is not current: a sheet never shows inputs the
// window no longer holds.
std::optional<CalculationSheet> shownSheet(const WindowModel& window);

// The program and its version, as the sheet's pages and --version name it: "Tarnvik 1.0.0".
std::string_view programVersion();

// V and its two terms as every output writes them, so that a checker adding the printed terms gets
// the printed V: V with Label7's digits (three decimals at most), each term rounded to three
// decimals, down or up, whichever way makes the sum come out as V (the thousandths V still lacks
// go to the terms with the largest remainders); so a printed term is never a thousandth or more
// from its value.
struct PrintedVolumes {
    std::string sewageTerm;  // Vw
    std::string sludgeTerm;  // Vn
    std::string volume;      // V
};
PrintedVolumes printedVolumes(const CalculationResult& result);

// Label7's tooltip: 污水部分 Vw = …m³，污泥部分 Vn = …m³, the terms as printedVolumes writes them.
std::string volumeTermsText(const CalculationResult& result);

// A volume to three decimals, as Label7 gives V.
std::string volumeToThreeDecimals(double volume);

// A number of cubic metres with its unit, as the sheet writes it.
std::string cubicMetres(std::string_view number);

// A volume's digits with three decimals, as the sheet writes every volume: "16.85" is "16.850",
// "17" is "17.000". A number in exponent form stays as it is.
std::string threeDecimals(std::string_view number);
// A volume as the sheet writes it: three decimals and its unit, "16.850m³".
std::string sheetVolume(std::string_view number);

// A compartment's volume rounded to three decimals, as V is ("84.252"): the report gives the
// shares of V with every digit they carry on to.
std::string compartmentVolume(std::string_view share);

// One line when the standard tank chosen holds less than V (the whole volume was rounded down to
// its nominal volume): the tank's volume, V, and the next size that holds V, or that none does.
// Nothing when the tank holds V, and for compartments.
std::optional<std::string> undersizeNote(const CalculationResult& result);

}  // namespace tarnvik
