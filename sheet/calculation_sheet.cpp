/*
 * Builds the printed calculation sheet from a calculation's inputs and result: project and
 * signature fields, the input table, the formulas with their numbers put in, the constants, the
 * volumes, the tank chosen or the compartment shares, any notes, and the drawing.
 * buildSharedTankSheet first builds an ordinary sheet from the tank's settings, then replaces the
 * per-building parts with a table of buildings whose printed terms add up to the tank's.
 * printedVolumes does the same for the two terms of one building: it reads decimal digits rather
 * than binary values, so that the sewage and sludge terms add up to the printed V in thousandths.
 * shownSheet only gives a sheet while the window's result is current.
 */
#include "sheet/calculation_sheet.h"

#include "engine/building_class.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/report.h"
#include "sheet/sheet_text.h"

#include <algorithm>
#include <array>

namespace tarnvik {
namespace {

// A number of the inputs as the calculation read it.
std::string strictText(std::string_view text) { return numberToText(parseStrictNumber(text)); }

std::string_view structureText(const DesignInputs& inputs) {
    // Brick wins whatever highInlet holds; the inlet only names a concrete tank.
    if (inputs.brickStructure) return sheetText::brick;
    return inputs.highInlet ? sheetText::concreteHighInlet : sheetText::concreteLowInlet;
}

std::string presence(std::string_view caption, bool present) {
    return concat({present ? sheetText::yes : sheetText::no, caption});
}

}  // namespace

std::string cubicMetres(std::string_view number) {
    return concat({number, sheetText::cubicMetres});
}

std::string threeDecimals(std::string_view number) {
    // Pads to three decimals but never rounds or cuts: "4" gives "4.000", "4.5" gives "4.500", and
    // "4.4935" is returned as it is. Text with an exponent is also returned unchanged.
    if (number.find_first_of("Ee") != std::string_view::npos) return std::string(number);
    const std::size_t point = number.find('.');
    const std::size_t decimals = point == std::string_view::npos ? 0 : number.size() - point - 1;
    if (decimals >= 3) return std::string(number);
    // The substring supplies the missing zeros: "000" for none, "00" for one, "0" for two.
    return concat({number, point == std::string_view::npos ? "." : "",
                   std::string_view("000").substr(decimals)});
}

std::string sheetVolume(std::string_view number) { return cubicMetres(threeDecimals(number)); }

std::string compartmentVolume(std::string_view share) {
    // A share that does not read becomes 0.
    return volumeToThreeDecimals(parseStrictNumber(share).value_or(0));
}

namespace {

std::string dimensions(std::string_view length, std::string_view width) {
    return concat({length, sheetText::by, width});
}

void addSelection(CalculationSheet& sheet, const CalculationResult& result) {
    namespace t = sheetText;
    const auto entry = [](std::string_view caption, std::string value) {
        return SheetEntry{std::string(caption), std::move(value)};
    };
    // With compartments, the selection lists the shares and only the minimum-sizes note is added;
    // the early return means no undersize note is added in this case.
    if (const auto& shares = result.compartments) {
        const auto share = [](std::string_view volume) {
            return sheetVolume(compartmentVolume(volume));
        };
        sheet.selection = {entry(t::computedVolume, share(shares->computed)),
                           entry(t::firstOfTwoCompartments, share(shares->firstOfTwo)),
                           entry(t::firstOfThreeCompartments, share(shares->firstOfThree)),
                           entry(t::otherOfThreeCompartments, share(shares->otherOfThree)),
                           entry(t::construction, std::string(result.atlas))};
        sheet.notes.push_back(concat({compartmentMinimumSizes, t::sentenceEnd}));
        return;
    }
    const TankSelection& tank = result.selection;
    sheet.selection = {entry(t::chosenVolume, sheetVolume(result.shownNominal)),
                       entry(t::modelCode, result.modelCode),
                       entry(t::atlas, std::string(result.atlas)),
                       entry(t::slab, dimensions(tank.slabLength, tank.slabWidth)),
                       entry(t::body, dimensions(tank.bodyLength, tank.bodyWidth))};
    // The undersize note is added only when the chosen tank holds less than V.
    if (auto note = undersizeNote(result)) sheet.notes.push_back(std::move(*note));
}

}  // namespace

CalculationSheet buildCalculationSheet(const DesignInputs& inputs, std::string_view buildingClass,
                                       const CalculationResult& result, std::string_view date,
                                       const ProjectInfo& project) {
    using namespace formulaParameter;
    namespace t = sheetText;
    // Only combined discharge uses the typed quota; otherwise the fixed toilet-waste quota and the
    // matching sludge figure are printed. The total alone is read with parseLeadingNumber.
    const std::string users = strictText(inputs.actualUsersText);
    const std::string quota = inputs.combinedDischarge ? strictText(inputs.sewageQuotaText)
                                                       : strictText(toiletWasteQuota);
    const std::string sludge =
        strictText(inputs.combinedDischarge ? combinedSludgePerPerson : toiletSludgePerPerson);
    const std::string hours = numberToText(inputs.retentionHours);
    const std::string days = numberToText(inputs.cleaningDays);
    // The printed terms come from printedVolumes, so that the sheet's Vw and Vn add up to its V.
    const auto [sewageTerm, sludgeTerm, volume] = printedVolumes(result);

    CalculationSheet sheet;
    sheet.title = t::title;
    sheet.date = date;
    sheet.program = programVersion();
    // A field not given is a line to write on by hand.
    const auto field = [](std::string_view caption, const std::string& value) {
        return SheetEntry{std::string(caption),
                          value.empty() ? std::string(t::signingLine) : value};
    };
    sheet.project = {field(t::projectName, project.projectName),
                     field(t::projectNumber, project.projectNumber),
                     field(t::building, project.building)};
    sheet.signatures = {field(t::designer, project.designer),
                        field(t::checker, project.checker),
                        field(t::approver, project.approver),
                        {std::string(t::date), std::string(date)}};
    const std::string quotaValue = concat({quota, t::quotaUnit});
    sheet.inputs = {
        {std::string(t::buildingClass), std::string(buildingClass)},
        {std::string(t::totalPersons),
         concat({numberToText(parseLeadingNumber(inputs.totalPersonsText)), t::persons})},
        {std::string(t::actualUsers), concat({users, t::persons})},
        {std::string(t::sewageQuota), inputs.combinedDischarge
                                          ? quotaValue
                                          : concat({t::toiletOnly, t::termSeparator, quotaValue})},
        {std::string(t::sludgePerPerson), concat({sludge, t::quotaUnit})},
        {std::string(t::retentionTime), concat({hours, t::hours})},
        {std::string(t::cleaningCycle), concat({days, t::days})},
        {std::string(t::discharge),
         std::string(inputs.combinedDischarge ? t::combinedDischarge : t::toiletOnly)},
        {std::string(t::structure), std::string(structureText(inputs))},
        {std::string(t::soilCover), presence(t::soilCover, inputs.soilCover)},
        {std::string(t::vehicleLoad),
         std::string(inputs.vehicleLoad ? t::vehiclesPass : t::noVehicles)},
        {std::string(t::groundwater), presence(t::groundwater, inputs.groundwater)},
    };
    // The formulas use the same number texts as the input table, so every figure put into them
    // matches a row above.
    sheet.formula = {
        std::string(t::sumFormula),
        std::string(t::sewageFormula),
        std::string(t::sludgeFormula),
        concat({"Vw = ", users, "×", quota, "×", hours, "/24/1000 = ", sheetVolume(sewageTerm)}),
        concat({"Vn = ", users, "×", sludge, "×", days, "×(1-", freshSludgeWater, ")×",
                digestionReduction, "×", ripeSludgeLeft, "/(1-", thickenedSludgeWater,
                ")/1000 = ", sheetVolume(sludgeTerm)}),
        concat({"V = ", threeDecimals(sewageTerm), " + ", threeDecimals(sludgeTerm), " = ",
                sheetVolume(volume)}),
    };
    sheet.constants = {
        {"α", numberToText(buildingClassShare(buildingClass)), std::string(t::share)},
        {"a", concat({sludge, t::quotaUnit}), std::string(t::sludgePerPersonMeaning)},
        {"b", strictText(freshSludgeWater), std::string(t::freshSludgeWater)},
        {"c", strictText(thickenedSludgeWater), std::string(t::thickenedSludgeWater)},
        {"K", strictText(digestionReduction), std::string(t::digestionReduction)},
        {"m", strictText(ripeSludgeLeft), std::string(t::ripeSludgeLeft)},
    };
    sheet.volumes = {
        {std::string(t::sewageTerm), sheetVolume(sewageTerm)},
        {std::string(t::sludgeTerm), sheetVolume(sludgeTerm)},
        {std::string(t::volume), sheetVolume(volume)},
        {std::string(t::wholeVolume), sheetVolume(numberToText(result.design.wholeVolume))},
    };
    addSelection(sheet, result);
    sheet.drawing = tankDrawing(result);
    return sheet;
}

namespace {

// Values printed to three decimals so that they add up to `total` as printed: each rounded down,
// then the thousandths still missing given to those with the largest remainders (or, where the
// total was rounded down, taken from the smallest).
std::vector<std::string> partsAddingUpTo(const std::vector<double>& values, std::string_view total) {
    // Rounding to six decimals before truncating keeps binary noise from losing a thousandth:
    // 1.234 × 1000 may come out as 1233.9999…, which rounds to 1234 before the cast.
    std::vector<long long> thousandths;
    std::vector<double> remainders;
    long long sum = 0;
    for (double value : values) {
        const double scaled = roundDecimals(value * 1000.0, 6);
        const auto floor = static_cast<long long>(scaled);
        thousandths.push_back(floor);
        remainders.push_back(scaled - static_cast<double>(floor));
        sum += floor;
    }
    // The target is the total as printed, in thousandths.
    const auto target =
        static_cast<long long>(roundDecimals(parseStrictNumber(total).value_or(0) * 1000.0, 0));
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable sort makes equal remainders keep the buildings' order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    // Adds one thousandth at a time, largest remainder first, wrapping around if more are missing
    // than there are values. For 1.2344 and 2.1237 with total "3.358": the floors are 1234 and
    // 2123, summing to 3357, and the second value has the larger remainder (0.7), so it becomes
    // 2124, printing 1.234 + 2.124.
    for (std::size_t k = 0; sum < target && !order.empty(); k = (k + 1) % order.size(), ++sum)
        ++thousandths[order[k]];
    // When the floors exceed the target, thousandths are taken from the smallest remainders,
    // working from the back of the order. An empty list passes through both loops untouched.
    for (std::size_t k = order.size(); sum > target && k > 0; --k, --sum)
        --thousandths[order[k - 1]];
    std::vector<std::string> printed;
    for (long long each : thousandths)
        printed.push_back(threeDecimals(numberToText(static_cast<double>(each) / 1000.0)));
    return printed;
}

}  // namespace

CalculationSheet buildSharedTankSheet(std::string_view tankName,
                                      const std::vector<TankBuildingTerms>& buildings,
                                      const DesignInputs& settings, const CalculationResult& result,
                                      std::string_view date, const ProjectInfo& project) {
    using namespace formulaParameter;
    namespace t = sheetText;
    // A copy of the project, so that the caller's is unchanged; the building field names the
    // shared tank instead.
    ProjectInfo tankProject = project;
    tankProject.building = concat({t::sharedTank, tankName});
    // The sheet of the first building, for what the tank shares with it: the project, the
    // constants, the selection and the drawing.
    CalculationSheet sheet = buildCalculationSheet(settings, "", result, date, tankProject);
    const auto [sewageTerm, sludgeTerm, volume] = printedVolumes(result);

    std::vector<double> sewage, sludge;
    for (const TankBuildingTerms& building : buildings) {
        sewage.push_back(building.sewageTerm);
        sludge.push_back(building.sludgeTerm);
    }
    // The parts are made to add up to the printed tank terms, which the sum row and the ΣVw and
    // ΣVn lines print.
    const std::vector<std::string> sewageParts = partsAddingUpTo(sewage, sewageTerm);
    const std::vector<std::string> sludgeParts = partsAddingUpTo(sludge, sludgeTerm);
    sheet.buildings.push_back({std::begin(t::tankBuildingColumns), std::end(t::tankBuildingColumns)});
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const TankBuildingTerms& building = buildings[i];
        // The columns follow tankBuildingColumns; the quota column uses the fixed toilet-waste
        // quota unless the tank takes combined discharge.
        sheet.buildings.push_back({building.label, building.buildingClass,
                                   strictText(building.total), strictText(building.users),
                                   settings.combinedDischarge ? strictText(building.quota)
                                                              : strictText(toiletWasteQuota),
                                   sewageParts[i], sludgeParts[i]});
    }
    sheet.buildings.push_back({std::string(t::tankSum), "", "", "", "", threeDecimals(sewageTerm),
                               threeDecimals(sludgeTerm)});

    // The tank's own settings; the class, the persons and the quota are each building's.
    const auto settingsStart = std::find_if(sheet.inputs.begin(), sheet.inputs.end(),
                                            [](const SheetEntry& entry) {
                                                return entry.caption == t::sludgePerPerson;
                                            });
    // Drops every row above the sludge row, namely the class, total, users and quota rows, which
    // differ between buildings. This relies on the row order set in buildCalculationSheet; if the
    // caption were absent, every row would be erased.
    sheet.inputs.erase(sheet.inputs.begin(), settingsStart);
    sheet.formula = {
        std::string(t::sumFormula),
        std::string(t::sewageFormula),
        std::string(t::sludgeFormula),
        concat({"ΣVw = ", joined(sewageParts, " + "), " = ", sheetVolume(sewageTerm)}),
        concat({"ΣVn = ", joined(sludgeParts, " + "), " = ", sheetVolume(sludgeTerm)}),
        concat({"V = ΣVw + ΣVn = ", threeDecimals(sewageTerm), " + ", threeDecimals(sludgeTerm),
                " = ", sheetVolume(volume)}),
    };
    for (SheetConstant& constant : sheet.constants)
        if (constant.symbol == "α") constant.value = t::shareInTable;
    return sheet;
}

std::optional<CalculationSheet> shownSheet(const WindowModel& window) {
    const auto& shown = window.shownCalculation();
    // No sheet unless the window's inputs still match the calculation shown.
    if (!window.sheetIsCurrent() || !shown) return std::nullopt;
    return buildCalculationSheet(shown->inputs, shown->buildingClass, shown->result,
                                 window.calculationDate(), window.project());
}

std::string_view programVersion() {
    // Built once and kept, so the returned view stays valid.
    static const std::string version = concat({sheetText::programName, " ", TARNVIK_VERSION});
    return version;
}

std::string volumeToThreeDecimals(double volume) { return numberToText(roundDecimals(volume, 3)); }

std::optional<std::string> undersizeNote(const CalculationResult& result) {
    if (!tankHoldsLessThanVolume(result)) return std::nullopt;
    const double volume = result.design.volume.value_or(0);
    namespace t = sheetText;
    std::string note = concat({t::undersizeWarning, sheetVolume(result.selection.nominalVolume),
                               t::undersizeBelow, sheetVolume(volumeToThreeDecimals(volume))});
    // The next size offered is the entry after the chosen one in TankCatalogue. If the chosen tank
    // is the last entry or is not found, the note ends with the no-size text instead.
    const auto chosen = std::find_if(
        TankCatalogue.begin(), TankCatalogue.end(),
        [&](const TankSize& size) { return size.tankNumber == result.selection.tankNumber; });
    if (chosen != TankCatalogue.end() && chosen + 1 != TankCatalogue.end())
        return concat({note, t::undersizeNextSize, sheetVolume((chosen + 1)->nominalVolume),
                       t::undersizeNextSizeEnd});
    return concat({note, t::undersizeNoSize});
}

std::string volumeTermsText(const CalculationResult& result) {
    const PrintedVolumes printed = printedVolumes(result);
    return concat({sheetText::sewageTerm, " = ", cubicMetres(printed.sewageTerm),
                   sheetText::termSeparator, sheetText::sludgeTerm, " = ",
                   cubicMetres(printed.sludgeTerm)});
}

namespace {

// A volume of at least zero in whole thousandths, and the rest beyond them, in units of 10^-15.
struct Thousandths {
    // The integer part and the first three decimals together: "4.4935" gives 4493.
    std::int64_t whole = 0;
    // Decimals 4 to 15 as a twelve-digit number: "4.4935" gives 500000000000, which is 0.0005 in
    // units of 10^-15.
    std::int64_t rest = 0;
};

// Read from a volume's digits as the engine writes them (at most 15 significant), so that no
// binary digit beyond them counts; nothing for digits with an exponent, or any other text.
std::optional<Thousandths> thousandthsOfDigits(std::string_view text) {
    const auto digitOrPoint = [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; };
    // Only digits and points pass, so a sign or an exponent gives nothing.
    if (text.empty() || !std::all_of(text.begin(), text.end(), digitOrPoint)) return std::nullopt;
    // Without a point, the whole text is the integer part.
    const std::size_t point = std::min(text.find('.'), text.size());
    const auto digitAt = [&](std::size_t at) -> std::int64_t {
        // Places past the end of the text count as zero, which pads short decimals.
        return at < text.size() ? text[at] - '0' : 0;
    };
    Thousandths split{0, 0};
    for (std::size_t at = 0; at < point; ++at) split.whole = split.whole * 10 + digitAt(at);
    for (std::size_t place = 0; place < 3; ++place)
        split.whole = split.whole * 10 + digitAt(point + 1 + place);
    // Digits beyond the fifteenth decimal are ignored.
    for (std::size_t place = 3; place < 15; ++place)
        split.rest = split.rest * 10 + digitAt(point + 1 + place);
    return split;
}

// A volume's thousandths; nothing for a volume written with an exponent of 15 or more, or below
// zero.
std::optional<Thousandths> thousandthsOf(double volume) {
    // Written this way so that NaN fails as well as negatives.
    if (!(volume >= 0)) return std::nullopt;
    // Tiny volumes go straight into rest, so they never depend on how numberToText writes them.
    if (volume < 0.0001) return Thousandths{0, static_cast<std::int64_t>(volume * 1e15)};
    return thousandthsOfDigits(numberToText(volume));
}

// The thousandths as the engine writes their number: below 10^15 its digits are all significant,
// so the whole part and the three places (without their trailing zeros) are the text.
std::string thousandthsText(std::int64_t thousandths) {
    // Outside the range where the digits are exact, it falls back to plain division.
    if (thousandths < 0 || thousandths >= 1'000'000'000'000'000)
        return numberToText(static_cast<double>(thousandths) / 1000.0);
    std::string text = numberToText(static_cast<double>(thousandths / 1000));
    // Trailing zeros are trimmed: 4494 gives "4.494", 4500 gives "4.5", and 4000 gives just "4".
    if (std::int64_t places = thousandths % 1000; places != 0) {
        std::array<char, 4> fraction{'.', static_cast<char>('0' + places / 100),
                                     static_cast<char>('0' + places / 10 % 10),
                                     static_cast<char>('0' + places % 10)};
        std::size_t length = fraction.size();
        while (fraction[length - 1] == '0') --length;
        text.append(fraction.data(), length);
    }
    return text;
}

}  // namespace

PrintedVolumes printedVolumes(const CalculationResult& result) {
    const DesignVolume& design = result.design;
    const auto roundedEach = [&] {
        return PrintedVolumes{volumeToThreeDecimals(design.sewageTerm),
                              volumeToThreeDecimals(design.sludgeTerm), result.volumeCaption};
    };
    const auto sewage = thousandthsOf(design.sewageTerm);
    const auto sludge = thousandthsOf(design.sludgeTerm);
    // The caption is V's own digits, rounded to three decimals.
    const auto volume = thousandthsOfDigits(result.volumeCaption);
    // Falls back to rounding each term alone when any of the three does not read, or when the
    // caption has more than three decimals.
    if (!sewage || !sludge || !volume || volume->rest != 0) return roundedEach();
    // Truncating loses under one thousandth per term, so the gap is 0 to 2. For a sewage term of
    // 2.1237 (2123), a sludge term of 2.3698 (2369) and a caption of 4.494, the gap is 2: both
    // terms go up, giving 2.124 + 2.370 = 4.494.
    const std::int64_t lacking = volume->whole - sewage->whole - sludge->whole;
    if (lacking < 0 || lacking > 2) return roundedEach();  // never, for V is the sum of the two
    PrintedVolumes printed{{}, {}, result.volumeCaption};
    std::int64_t sewageUp = 0, sludgeUp = 0;
    // With a gap of one, the term with the larger rest goes up; on a tie, the sewage term does.
    if (lacking == 2) {
        sewageUp = sludgeUp = 1;
    } else if (lacking == 1) {
        (sewage->rest >= sludge->rest ? sewageUp : sludgeUp) = 1;
    }
    printed.sewageTerm = thousandthsText(sewage->whole + sewageUp);
    printed.sludgeTerm = thousandthsText(sludge->whole + sludgeUp);
    return printed;
}

}  // namespace tarnvik
