#pragma once

#include "model/building.h"
#include "model/project.h"

#include <string>
#include <string_view>

// A batch file's header: the columns it names, in English or by the window's captions.
namespace tarnvik {

// The option a header names, by either name; blanks around, full-width forms and case aside. The
// sheet's 子项名称 names the label.
const BuildingOption* optionForHeader(std::string_view header);
// The field of the project a header names, by its key or its caption on the sheet (the building
// is the label's); nothing if none. A batch file may give the project's fields in columns.
const ProjectField* projectFieldForHeader(std::string_view header);
// Why a header that names nothing is refused: the name nearest to it, and every name there is.
std::string unknownHeaderMessage(std::string_view header);

}  // namespace tarnvik
