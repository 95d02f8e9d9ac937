/*
 * Turns a moment into its local calendar date as YYYY-MM-DD, adding 1900 to tm_year and 1 to the
 * zero-based tm_mon, with month and day padded to two digits.
 */
#include "model/calendar.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"

namespace tarnvik {
namespace {

std::string twoDigits(int number) { return concat({number < 10 ? "0" : "", numberToText(number)}); }

}  // namespace

std::string dateText(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return concat({numberToText(local.tm_year + 1900), "-", twoDigits(local.tm_mon + 1), "-",
                   twoDigits(local.tm_mday)});
}

}  // namespace tarnvik
