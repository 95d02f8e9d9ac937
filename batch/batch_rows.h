#pragma once

#include "batch/shared_tanks.h"
#include "model/building.h"
#include "model/refusals.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The outputs of the command line and the batch: JSON for programs (numbers as JSON numbers with
// the digits the window shows, Chinese as UTF-8), CSV for spreadsheets (the inputs as the window
// held them, then the results, dimensions as plain numbers in metres).
namespace tarnvik {

// Where a batch row came from: its (first) line. Nothing for the one building of --sheet.
using RowNumber = std::optional<long long>;

// `field` names the option a notice concerns as the user wrote it (a header, or the option's
// name); empty when it concerns none.
std::string outcomeJson(const BuildingOutcome& outcome, RowNumber row, std::string_view field);
std::string refusalJson(RowNumber row, std::string_view label, const Refusal& refusal,
                        std::string_view field);

// A cell of the batch's table output, as a CSV writes it and a workbook holds it.
struct OutputCell {
    enum class Kind { text, number, volume };  // a volume or length: a number shown to 0.000
    std::string text;
    Kind kind = Kind::text;
    // In the header: how wide the column's values may be, in terminal columns (a Chinese
    // character two); 0 when no wider than the heading.
    std::size_t width = 0;
};

// A row of the table output: the header, or a building's row.
struct OutputRow {
    std::vector<OutputCell> cells;
    bool flagged = false;  // the row gave a notice or was refused: its message is in its last cell
    bool ofTank = false;   // a shared tank's row, after the buildings'
};

// The header: the row's number, the inputs, then the results, each as the language names it; a
// workbook's header gives the inputs' units too.
enum class Units { unnamed, named };
OutputRow outputHeader(Language language, Units units = Units::unnamed);
// A building's row, or a refused row's, made in `row`: the cells of the row before are given new
// values, so that a batch asks for no memory row after row.
void outcomeRow(OutputRow& row, const BuildingOutcome& outcome, long long line, Language language);
void refusalRow(OutputRow& row, long long line, std::string_view label, const Refusal& refusal);
// The row as a CSV line, with its line end. A text a spreadsheet would take for a formula gets a
// leading apostrophe, which reading it again takes away; a number never does.
std::string csvLine(const OutputRow& row);
void appendCsvLine(std::string& line, const OutputRow& row);

// A batch with shared tanks: each row gains its kind (a building, or a tank) after its number,
// and the tank's name after the inputs; then a row for each tank, with the tank's settings and
// result, or why it has none.
void addTankColumns(OutputRow& row, std::string_view kind, std::string_view tankName);
OutputRow tankOutputRow(const SharedTank& tank, Language language);
std::string tankJson(const SharedTank& tank);

// Whether a header names a column that the batch writes besides the inputs: an output file read
// again as a batch file is computed anew from its inputs.
bool isResultColumn(std::string_view header);

}  // namespace tarnvik
