#pragma once

#include "engine/calculate.h"
#include "model/project.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The table that opens an estate's sheets: one line for every building of a batch.
namespace tarnvik {

// One building of an estate's summary: its name and what came of it.
struct EstateLine {
    std::string building;
    std::string users;        // the actual users, as the window held them
    std::string volume;       // V, to three decimals
    std::string wholeVolume;  // V as a whole number
    std::string tank;         // the nominal volume and model code, or that it exceeds the catalogue
    std::string remark;       // the compartment volumes, the undersize note, a notice or a refusal
};

// The summary line of a building that was calculated, or of one that gave a notice or was refused.
EstateLine estateLine(std::string_view building, const DesignInputs& inputs,
                      const CalculationResult& result);
EstateLine estateLine(std::string_view building, std::string_view users, std::string_view reason);

// The summary table as an HTML document, its heading row first; `opening`: under the title and
// the project, as its first page begins, else alone, as a later page holds it.
std::string renderEstateSummaryHtml(std::span<const EstateLine> lines, const ProjectInfo& project,
                                    std::string_view date, bool opening = true);

}  // namespace tarnvik
