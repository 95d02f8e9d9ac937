#pragma once

#include "cli/arguments.h"

// --batch: the batch file read row by row, its rows written to the output (a file written whole
// or not at all, or standard output), and with --pdf the estate's PDF. Gives the exit status.
namespace tarnvik {

int runBatchTask(const Arguments& arguments);

}  // namespace tarnvik
