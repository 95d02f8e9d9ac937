#pragma once

#include "model/window_model.h"

#include <string>

// The names the views suggest when the user saves the calculation or its sheet, alike in each.
namespace tarnvik {

// A calculation file: the building the project names, as a file name can hold it (the characters
// file systems refuse, \ / : * ? " < > |, become '-'), with the file's ending; 计算.tarnvik where
// the project names no building.
std::string suggestedCalculationFileName(const ProjectInfo& project);

// The sheet's PDF: 化粪池计算书-, the building as above where the project names one, and the day
// of the calculation: 化粪池计算书-3号楼-2026-12-13.pdf.
std::string suggestedSheetFileName(const WindowModel& window);

}  // namespace tarnvik
