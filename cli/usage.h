#pragma once

#include "cli/arguments.h"
#include "model/refusals.h"

#include <optional>
#include <variant>

// Which options go together, checked before anything is read or written.
namespace tarnvik {

// What the command line is asked to do.
enum class Task { help, version, sheet, batch };

// The task the arguments ask for, or the usage error that keeps it from being done: one of
// --sheet and --batch, a calculation file only with --sheet, the batch's own options only with
// --batch, the project's options only where a sheet is written, and --format and --lang among
// their values.
std::variant<Task, Refusal> usageOf(const Arguments& arguments);

// Whether the batch's results go out as a workbook: --format xlsx, or an --output ending in .xlsx.
bool writesWorkbook(const Arguments& arguments);

}  // namespace tarnvik
