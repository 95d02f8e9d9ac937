#pragma once

#include "batch/batch.h"
#include "batch/shared_tanks.h"
#include "sheet/calculation_sheet.h"
#include "sheet/estate_summary.h"

#include <optional>
#include <string_view>

// The estate a batch describes: each row's and each shared tank's line in the summary, and the
// sheet of each that gave a result. The command line's estate PDF and the page's print both put
// them together.
namespace tarnvik {

// A row's line; a row without a result says why, after its line number.
EstateLine rowEstateLine(const BatchRow& row);
// A calculated row's sheet: the estate's project with the row's own project columns over it, the
// row's label as 子项名称. Nothing for a row without a result.
std::optional<CalculationSheet> rowSheet(const BatchRow& row, const ProjectInfo& estateProject,
                                         std::string_view date);

// A tank's line, naming its buildings, their users summed.
EstateLine tankEstateLine(const SharedTank& tank);
// A tank's sheet; nothing for a tank without a result.
std::optional<CalculationSheet> tankSheet(const SharedTank& tank, const ProjectInfo& project,
                                          std::string_view date);

}  // namespace tarnvik
