/*
 * Builds the calculation sheet of one result and renders it as plain text or as printable HTML; it
 * also builds the estate summary's lines and table, and the page footers. buildCalculationSheet
 * fills every part of a CalculationSheet once, and the two renderers only read it, so the text and
 * HTML forms list the same entries in the same order. undersizeNote is shared by the sheet's
 * result lines and by an estate line's remark. The HTML renderers pass every text through
 * escapeHtml.
 */
#include "calculation_sheet.h"

#include "building_class.h"
#include "concat.h"
#include "numeric_text.h"
#include "report.h"

#include <algorithm>

#include <initializer_list>

namespace tarnvik {
namespace {

// A number of the inputs as the calculation read it.
std::string strictText(std::string_view text) { return numberToText(parseStrictNumber(text)); }

// Takes text already formatted, not a number, and only appends the unit.
std::string cubicMetres(std::string_view number) {
    return concat({number, sheetText::cubicMetres});
}

// A brick structure ignores the inlet; only concrete is told high from low.
std::string_view structureText(const DesignInputs& inputs) {
    if (inputs.brickStructure) return sheetText::brick;
    return inputs.highInlet ? sheetText::concreteHighInlet : sheetText::concreteLowInlet;
}

// The caption follows the yes or no mark, giving for instance 有覆土 or 无地下水.
std::string presence(std::string_view caption, bool present) {
    return concat({present ? sheetText::yes : sheetText::no, caption});
}

// Appends rather than returns, so each renderer grows a single string; UTF-8 bytes of Chinese text
// never equal these four ASCII characters and pass through unchanged.
void escapeHtml(std::string& html, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            default:
                html += c;
        }
    }
}

}  // namespace

CalculationSheet buildCalculationSheet(const DesignInputs& inputs, std::string_view buildingClass,
                                       const CalculationResult& result, std::string_view date,
                                       const ProjectInfo& project) {
    using namespace formulaParameter;
    namespace t = sheetText;
    // The inputs are reparsed with the strict parse, so the sheet shows the numbers the
    // calculation read, not the text as typed.
    const std::string users = strictText(inputs.actualUsersText);
    // With toilet-only discharge, the fixed toilet-waste quota and toilet sludge rate stand in for
    // the typed quota and the combined sludge rate.
    const std::string quota = inputs.combinedDischarge ? strictText(inputs.sewageQuotaText)
                                                       : strictText(toiletWasteQuota);
    const std::string sludge =
        strictText(inputs.combinedDischarge ? combinedSludgePerPerson : toiletSludgePerPerson);
    const std::string hours = numberToText(inputs.retentionHours);
    const std::string days = numberToText(inputs.cleaningDays);
    // The three volumes are rounded before they go into the formula lines and the volume table, so
    // both show the same digits; a result without V prints 0.
    const std::string sewageTerm = volumeToThreeDecimals(result.design.sewageTerm);
    const std::string sludgeTerm = volumeToThreeDecimals(result.design.sludgeTerm);
    const std::string volume = volumeToThreeDecimals(result.design.volume.value_or(0));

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
    sheet.formula = {
        std::string(t::sumFormula),
        std::string(t::sewageFormula),
        std::string(t::sludgeFormula),
        concat({"Vw = ", users, "×", quota, "×", hours, "/24/1000 = ", cubicMetres(sewageTerm)}),
        concat({"Vn = ", users, "×", sludge, "×", days, "×(1-", freshSludgeWater, ")×",
                digestionReduction, "×", ripeSludgeLeft, "/(1-", thickenedSludgeWater,
                ")/1000 = ", cubicMetres(sludgeTerm)}),
        concat({"V = ", sewageTerm, " + ", sludgeTerm, " = ", cubicMetres(volume)}),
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
        {std::string(t::sewageTerm), cubicMetres(sewageTerm)},
        {std::string(t::sludgeTerm), cubicMetres(sludgeTerm)},
        {std::string(t::volume), cubicMetres(volume)},
        {std::string(t::wholeVolume), cubicMetres(numberToText(result.design.wholeVolume))},
    };
    // The report is split into its lines, and the undersize note, when there is one, always comes
    // last.
    for (std::string_view line : reportLines(result.report)) sheet.result.emplace_back(line);
    if (auto note = undersizeNote(result)) sheet.result.push_back(std::move(*note));
    return sheet;
}

std::string_view programVersion() {
    // Built once, on the first call; every later call returns a view of that same static string.
    static const std::string version = concat({sheetText::programName, " ", TARNVIK_VERSION});
    return version;
}

// For page 2 of 5 this gives 第 2 页 共 5 页, then four spaces, then the program and version.
std::string pageFooter(int page, int pages) {
    return concat({sheetText::pageBefore, numberToText(page), sheetText::pageBetween,
                   numberToText(pages), sheetText::pageAfter, "    ", programVersion()});
}

// The browser fills counter(page) and counter(pages) as it prints, so the HTML pages carry the
// same foot that pageFooter writes.
std::string sheetPageRule() {
    return concat({"@page { @bottom-center { content: \"", sheetText::pageBefore,
                   "\" counter(page) \"", sheetText::pageBetween, "\" counter(pages) \"",
                   sheetText::pageAfter, "    ", programVersion(), "\"; } }"});
}

std::string volumeToThreeDecimals(double volume) { return numberToText(roundDecimals(volume, 3)); }

std::optional<std::string> undersizeNote(const CalculationResult& result) {
    const double volume = result.design.volume.value_or(0);
    const auto nominal = parseStrictNumber(result.selection.nominalVolume);
    // No note when the whole volume exceeds the catalogue, when the nominal volume is not a strict
    // number, or when it holds V. For 28 hospital persons, 4 < 4.493 gives a note.
    if (exceedsCatalogue(result.design.wholeVolume) || !nominal || *nominal >= volume)
        return std::nullopt;
    namespace t = sheetText;
    std::string note = concat({t::undersizeWarning, cubicMetres(result.selection.nominalVolume),
                               t::undersizeBelow, cubicMetres(volumeToThreeDecimals(volume))});
    // The chosen tank is found by its tank number, and the entry after it in TankCatalogue is
    // named as the next size.
    const auto chosen = std::find_if(
        TankCatalogue.begin(), TankCatalogue.end(),
        [&](const TankSize& size) { return size.tankNumber == result.selection.tankNumber; });
    // When the chosen tank is the last entry, or is not found, the note ends by saying no size
    // holds V.
    if (chosen != TankCatalogue.end() && chosen + 1 != TankCatalogue.end())
        return concat({note, t::undersizeNextSize, cubicMetres((chosen + 1)->nominalVolume),
                       t::undersizeNextSizeEnd});
    return concat({note, t::undersizeNoSize});
}

std::string volumeTermsText(const CalculationResult& result) {
    return concat({sheetText::sewageTerm, " = ",
                   cubicMetres(volumeToThreeDecimals(result.design.sewageTerm)),
                   sheetText::termSeparator, sheetText::sludgeTerm, " = ",
                   cubicMetres(volumeToThreeDecimals(result.design.sludgeTerm))});
}

std::string renderSheetText(const CalculationSheet& sheet) {
    std::string text;
    // Every call ends with a newline, so line({}) writes an empty line between sections.
    const auto line = [&text](std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) text.append(piece);
        text += '\n';
    };
    const auto entries = [&line](const std::vector<SheetEntry>& list) {
        for (const SheetEntry& entry : list)
            line({entry.caption, sheetText::fieldSeparator, entry.value});
    };
    // The date is written under the project fields here and again among the signatures at the
    // foot.
    line({sheet.title});
    entries(sheet.project);
    line({sheetText::date, sheetText::fieldSeparator, sheet.date});
    line({});
    line({sheetText::inputsHeading});
    entries(sheet.inputs);
    line({});
    line({sheetText::formulaHeading});
    for (const std::string& formula : sheet.formula) line({formula});
    line({sheetText::constantsIntro});
    for (const SheetConstant& constant : sheet.constants)
        line({constant.symbol, " = ", constant.value, sheetText::termSeparator, constant.meaning});
    line({});
    line({sheetText::volumesHeading});
    entries(sheet.volumes);
    line({});
    line({sheetText::resultHeading});
    for (const std::string& result : sheet.result) line({result});
    line({});
    entries(sheet.signatures);
    // The program and version close the text, as the foot of a printed page names them.
    line({sheet.program});
    return text;
}

EstateLine estateLine(std::string_view building, const DesignInputs& inputs,
                      const CalculationResult& result) {
    namespace t = sheetText;
    // The users column keeps the actual users as typed; the tank and remark are filled below.
    EstateLine line{std::string(building),
                    inputs.actualUsersText,
                    cubicMetres(volumeToThreeDecimals(result.design.volume.value_or(0))),
                    cubicMetres(numberToText(result.design.wholeVolume)),
                    {},
                    {}};
    // Beyond the catalogue, the tank column says so, and the remark gives the first compartment of
    // a two-compartment tank, then the first and each other compartment of a three-compartment
    // one.
    if (exceedsCatalogue(result.design.wholeVolume)) {
        const CompartmentVolumes shares = compartmentVolumes(result.design.volume);
        line.tank = t::beyondCatalogue;
        line.remark = concat({t::firstOfTwo, cubicMetres(shares.firstOfTwo), t::termSeparator,
                              t::firstOfThree, cubicMetres(shares.firstOfThree), t::termSeparator,
                              t::otherOfThree, cubicMetres(shares.otherOfThree)});
    } else {
        line.tank = concat({cubicMetres(result.shownNominal), " ", result.modelCode});
        // The remark stays empty when the tank holds V.
        line.remark = undersizeNote(result).value_or("");
    }
    return line;
}

EstateLine estateLine(std::string_view building, std::string_view users, std::string_view reason) {
    // A refused building or one with a notice has no volumes and no tank; the reason goes in the
    // remark.
    return {std::string(building), std::string(users), {}, {}, {}, std::string(reason)};
}

std::string renderEstateSummaryHtml(const std::vector<EstateLine>& lines,
                                    const ProjectInfo& project, std::string_view date) {
    namespace t = sheetText;
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    escapeHtml(html, t::estateTitle);
    html += "</title></head><body><h1 align=\"center\">";
    escapeHtml(html, t::estateTitle);
    html += "</h1><table cellpadding=\"3\">";
    const auto row = [&html](std::initializer_list<std::string_view> cells, bool heading) {
        html += "<tr>";
        for (std::string_view cell : cells) {
            html += heading ? "<th align=\"left\">" : "<td>";
            escapeHtml(html, cell);
            html += heading ? "</th>" : "</td>";
        }
        html += "</tr>";
    };
    const auto given = [](const std::string& value) {
        return value.empty() ? t::signingLine : std::string_view(value);
    };
    // Every project field but the building is listed, since each summary line names its own
    // building; an empty field shows the signing line.
    for (const ProjectField& field : projectFields)
        if (field.member != &ProjectInfo::building)
            row({field.caption, given(project.*field.member)}, false);
    row({t::date, date}, false);
    html += "</table><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">";
    // The heading row uses th cells, left-aligned; every data row uses td.
    row({t::building, t::estateUsers, t::volume, t::wholeVolume, t::estateTank, t::estateRemark},
        true);
    for (const EstateLine& line : lines)
        row({line.building, line.users, line.volume, line.wholeVolume, line.tank, line.remark},
            false);
    html += "</table></body></html>";
    return html;
}

std::string renderSheetHtml(const CalculationSheet& sheet) {
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    escapeHtml(html, sheet.title);
    html += "</title></head><body>";
    // The tag may carry attributes; the closing tag keeps only the text before the first space, so
    // td width="24" closes as </td>.
    const auto element = [&html](std::string_view tag, std::string_view text) {
        html.append("<").append(tag).append(">");
        escapeHtml(html, text);
        html.append("</").append(tag.substr(0, tag.find(' '))).append(">");
    };
    const auto table = [&html](const std::vector<SheetEntry>& list) {
        // A caption column of its own width, so that no caption runs into its value.
        html += "<table cellpadding=\"1\" cellspacing=\"0\">";
        for (const SheetEntry& entry : list) {
            // A caption cell 140 wide keeps the values of every entry table in one column.
            html += "<tr><td width=\"140\">";
            escapeHtml(html, entry.caption);
            html += "</td><td>";
            escapeHtml(html, entry.value);
            html += "</td></tr>";
        }
        html += "</table>";
    };
    element("h1 align=\"center\"", sheet.title);
    table(sheet.project);
    element("p align=\"right\"", concat({sheetText::date, sheetText::fieldSeparator, sheet.date}));
    element("h2", sheetText::inputsHeading);
    table(sheet.inputs);
    element("h2", sheetText::formulaHeading);
    for (const std::string& formula : sheet.formula) element("div", formula);
    element("div", sheetText::constantsIntro);
    html += "<table cellpadding=\"1\" cellspacing=\"0\">";
    for (const SheetConstant& constant : sheet.constants) {
        html += "<tr>";
        // The symbol and value widths, 24 + 116 = 140, match the caption column of the other
        // tables, so the meanings line up with those tables' values.
        element("td width=\"24\"", constant.symbol);
        element("td width=\"116\"", constant.value);
        element("td", constant.meaning);
        html += "</tr>";
    }
    html += "</table>";
    element("h2", sheetText::volumesHeading);
    table(sheet.volumes);
    element("h2", sheetText::resultHeading);
    for (const std::string& result : sheet.result) element("div", result);
    html += "<br>";
    // The signatures and the date share one row across the page, each cell holding caption and
    // value joined.
    html += "<table cellpadding=\"6\" width=\"100%\"><tr>";
    for (const SheetEntry& signature : sheet.signatures)
        element("td", concat({signature.caption, sheetText::fieldSeparator, signature.value}));
    html += "</tr></table>";
    html += "</body></html>";
    return html;
}

}  // namespace tarnvik
