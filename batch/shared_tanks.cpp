/*
 * Gathers the batch rows that name the same shared tank, then judges each tank in finish. add is
 * called once per row; finish reads the collected state without changing it. A tank is refused
 * when any of its buildings was not calculated, or when its buildings disagree on a tank option.
 * Otherwise its volume is computed from every building's sewage and sludge terms. Tanks keep the
 * order in which their names first appear.
 */
#include "batch/shared_tanks.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "model/option_values.h"

#include <algorithm>

namespace tarnvik {
namespace {

// The options that belong to the tank, not to a building.
constexpr std::string_view tankOptions[] = {optionName::hours,     optionName::days,
                                            optionName::discharge, optionName::structure,
                                            optionName::cover,     optionName::vehicle,
                                            optionName::groundwater};

// Joins the line numbers into one mention, e.g. {3, 5} gives 第, the numbers joined, then 行.
std::string lineList(const std::vector<long long>& lines) {
    std::vector<std::string> numbers;
    for (long long line : lines) numbers.push_back(numberToText(static_cast<double>(line)));
    return concat({"第", joined(numbers), "行"});
}

}  // namespace

// Tanks are found by an exact match of the name text, by a linear search.
void SharedTanks::add(std::string_view name, long long line, const BuildingOutcome* outcome) {
    auto found = std::find_if(tanks_.begin(), tanks_.end(),
                              [name](const Collected& each) { return each.tank.name == name; });
    if (found == tanks_.end()) {
        tanks_.push_back({});
        found = tanks_.end() - 1;
        found->tank.name = name;
    }
    Collected& collected = *found;
    // Every line is recorded, refused ones too.
    collected.tank.lines.push_back(line);
    const ShownCalculation* shown =
        outcome && outcome->calculated && outcome->window->shownCalculation()
            ? &*outcome->window->shownCalculation()
            : nullptr;
    if (!shown) {
        // Only the first refused line is kept; it later refuses the whole tank.
        if (!collected.refusedLine) collected.refusedLine = line;
        return;
    }
    // The first calculated building's inputs become the tank's settings, which its result is
    // computed with.
    if (collected.tank.buildings.empty()) collected.tank.settings = shown->inputs;
    collected.tank.buildings.push_back({line, outcome->building->label, shown->buildingClass,
                                        shown->inputs.totalPersonsText,
                                        shown->inputs.sewageQuotaText,
                                        shown->inputs.actualUsersText,
                                        shown->result.design.sewageTerm,
                                        shown->result.design.sludgeTerm});
    // The tank options as the window shows them in language_; settings[b] lines up with
    // buildings[b] and its words with tankOptions, for comparison in finish.
    std::vector<std::string> words;
    for (std::string_view option : tankOptions)
        words.push_back(windowValue(*outcome->window, *findBuildingOption(option), language_));
    collected.settings.push_back(std::move(words));
}

std::vector<SharedTank> SharedTanks::finish() const {
    std::vector<SharedTank> finished;
    for (const Collected& collected : tanks_) {
        SharedTank tank = collected.tank;
        const std::string named = concat({"化粪池“", tank.name, "”"});
        // A refused building is reported before any disagreement over settings.
        if (collected.refusedLine) {
            tank.refusal = Refusal{std::string(refusal::tankBuildingRefused.code),
                                   concat({named, "：", lineList({*collected.refusedLine}),
                                           "的建筑未算出，", refusal::tankBuildingRefused.text})};
            finished.push_back(std::move(tank));
            continue;
        }
        // The first of the tank's options its buildings disagree on, with the lines of each value.
        for (std::size_t k = 0; k < std::size(tankOptions) && !tank.refusal; ++k) {
            std::vector<std::pair<std::string, std::vector<long long>>> values;
            for (std::size_t b = 0; b < collected.settings.size(); ++b) {
                const std::string& value = collected.settings[b][k];
                auto same = std::find_if(values.begin(), values.end(),
                                         [&](const auto& each) { return each.first == value; });
                if (same == values.end()) {
                    values.push_back({value, {}});
                    same = values.end() - 1;
                }
                same->second.push_back(tank.buildings[b].line);
            }
            // One distinct value: the buildings agree on this option.
            if (values.size() < 2) continue;
            std::vector<std::string> each;
            for (const auto& [value, lines] : values)
                each.push_back(concat({lineList(lines), "为", value}));
            tank.refusal = Refusal{
                std::string(refusal::tankSettingsDiffer.code),
                concat({named, "的各建筑“", fieldName_(*findBuildingOption(tankOptions[k])),
                        "”不同：", joined(each, "，"), "；", refusal::tankSettingsDiffer.text})};
        }
        if (tank.refusal) {
            finished.push_back(std::move(tank));
            continue;
        }
        // front exists here: a tank is created only by add, which records either a refused line or
        // a building, and no refused line was kept.
        for (std::size_t k = 0; k < std::size(tankOptions); ++k)
            tank.settingWords.emplace_back(tankOptions[k], collected.settings.front()[k]);
        std::vector<double> sewage, sludge;
        for (const TankBuilding& building : tank.buildings) {
            sewage.push_back(building.sewageTerm);
            sludge.push_back(building.sludgeTerm);
        }
        // When sharedDesignVolume yields nothing, the tank is refused as too large instead.
        if (const auto design = sharedDesignVolume(sewage, sludge))
            tank.result = resultForVolume(*design, tank.settings);
        else
            tank.refusal = Refusal{std::string(refusal::tankTooLarge.code),
                                   concat({named, "的容积超出可计算的范围，",
                                           refusal::tankTooLarge.text})};
        finished.push_back(std::move(tank));
    }
    return finished;
}

}  // namespace tarnvik
