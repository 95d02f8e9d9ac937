#pragma once

#include "building_options.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnvik {

// Where a batch row came from; nothing for the one building of --sheet.
struct RowOrigin {
    std::string label;
    long long line = 0;
};

// One JSON object: the result's texts, or `notice` and `field`.
std::string outcomeJson(const BuildingOutcome& outcome, const std::optional<RowOrigin>& origin);

// A row that could not be read, as a JSON object with its label (if read), line and reason.
std::string badRowJson(const RowOrigin& origin, std::string_view reason);

// The batch CSV's header and rows, each with its line end.
std::string csvHeader();
std::string outcomeCsv(const BuildingOutcome& outcome, const RowOrigin& origin);
std::string badRowCsv(const RowOrigin& origin, std::string_view reason);

void appendJsonString(std::string& json, std::string_view text);

}  // namespace tarnvik
