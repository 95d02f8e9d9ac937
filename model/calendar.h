#pragma once

#include <ctime>
#include <string>

namespace tarnvik {

// A day as the sheet prints it, in the machine's own time zone: YYYY-MM-DD.
std::string dateText(std::time_t moment);

}  // namespace tarnvik
