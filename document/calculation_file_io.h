#pragma once

#include "model/calculation_file.h"

#include <QString>

#include <variant>

// Saved calculations on disk, for the window and the command line alike.
namespace tarnvik {

// Reads a calculation file, its boxes as readCalculationFile reads them; a file that cannot be
// read, or is not a calculation file, is refused with why, in Chinese.
std::variant<SavedCalculation, Refusal> readCalculationFileAt(const QString& path,
                                                              Reading boxes = Reading::asTyped);

// Writes the window's calculation file whole or not at all; the notice when that failed, else
// empty.
QString writeCalculationFileAt(const QString& path, const WindowModel& window);

}  // namespace tarnvik
