#pragma once

#include "model/building.h"
#include "model/refusals.h"

#include <optional>
#include <string>
#include <string_view>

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

// The batch CSV's header and rows, each with its line end.
std::string csvHeader(Language language);
// Whether a header names a column that the batch writes besides the inputs: an output file read
// again as a batch file is computed anew from its inputs.
bool isResultColumn(std::string_view header);
std::string outcomeCsv(const BuildingOutcome& outcome, long long row, Language language);
std::string refusalCsv(long long row, std::string_view label, const Refusal& refusal);

}  // namespace tarnvik
