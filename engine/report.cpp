/*
 * Builds the text report for a chosen tank and splits it back into lines. makeSuffixCodes feeds
 * makeModelCode, and chooseAtlas picks the atlas text. compartmentsFor then decides between the
 * two report forms: nothing means the 8-line catalogue report, and a value means the 5-line
 * compartment report. buildReport assembles either form with joinLines, and reportLines undoes
 * that join with the same line break. Compartment shares are worked out from the volume as
 * numberToText prints it, so every figure agrees with the printed volume.
 */
#include "engine/report.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"

#include <initializer_list>

namespace tarnvik {
namespace {

namespace text {
// joinLines writes this break and reportLines splits on it, so changing it here changes both in
// step.
constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view cubicMetres = "m3";
constexpr std::string_view brickPrefix = "Z";
constexpr std::string_view numberSeparator = "-";
constexpr std::string_view brickAtlas = "02S701";
constexpr std::string_view concreteAtlas = "03S702";

constexpr std::string_view chosenVolume = "选择化粪池的有效容积为：";
constexpr std::string_view modelCode = "化粪池的型号为:";
constexpr std::string_view atlas = "标准图集:";
constexpr std::string_view outsideDimensions = "外形尺寸:";
constexpr std::string_view slabLength = "化粪池底板的长(L):";
constexpr std::string_view slabWidth = "宽(B):";
constexpr std::string_view bodyLength = "化粪池池身的长(L3):";
constexpr std::string_view bodyWidth = "宽(B3):";

constexpr std::string_view computedVolume = "计算化粪池的容积为：";
constexpr std::string_view indent = "    ";
constexpr std::string_view minimumSizesEnd = "；";
constexpr std::string_view twoCompartments = "    双格化粪池第一格的容量宜为计算总容量的75％,即:";
constexpr std::string_view twoCompartmentsEnd = "m3,";
constexpr std::string_view threeCompartments = "    三格化粪池第一格的容量宜为总容量的60％,即:";
constexpr std::string_view secondAndThird = "m3,第二格和第三格各宜为总容量的20％,即:";
constexpr std::string_view atlasReference = "m3,其构造要求参阅国家标准图集";
constexpr std::string_view reportEnd = ";";
}  // namespace text

// Shares of the computed volume for the first compartment of a two- and a three-compartment tank,
// and for each of the other two of a three-compartment tank.
constexpr double twoCompartmentFirstShare = 0.75;
constexpr double threeCompartmentFirstShare = 0.6;
constexpr double threeCompartmentOtherShare = 0.2;

// A text of lines, each line given as its parts, made in one string.
std::string joinLines(std::initializer_list<std::initializer_list<std::string_view>> lines) {
    std::string joined;
    // A capacity hint only: a longer report still grows the string.
    joined.reserve(512);
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        // The break goes only between lines, so none follows the last. An empty part list, as in
        // the compartment report's second line, gives an empty line.
        if (line != lines.begin()) joined.append(text::lineBreak);
        for (std::string_view part : *line) joined.append(part);
    }
    return joined;
}

// A multiply that overflows gives nothing, which numberToText prints as "". For example, 120 and
// 0.75 give "90".
std::string shareText(double volume, double share) { return numberToText(multiply(volume, share)); }

}  // namespace

// The views point into `report`, which must outlive them. "a\r\nb" gives {"a", "b"}, an empty
// report gives one empty line, and a trailing "\r\n" gives a last empty line.
std::vector<std::string_view> reportLines(std::string_view report) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = report.find(text::lineBreak, start)) != std::string_view::npos;
         start = end + text::lineBreak.size())
        lines.push_back(report.substr(start, end - start));
    lines.push_back(report.substr(start));
    return lines;
}

CompartmentVolumes compartmentVolumes(std::optional<double> volume) {
    // The shares are taken of the volume as its text reads back, so that they agree with line 1.
    const double shown = parseLeadingNumber(numberToText(volume));
    return {numberToText(shown), shareText(shown, twoCompartmentFirstShare),
            shareText(shown, threeCompartmentFirstShare),
            shareText(shown, threeCompartmentOtherShare)};
}

SuffixCodes makeSuffixCodes(bool brickStructure, bool groundwater, bool vehicleLoad, bool soilCover,
                            bool highInlet) {
    // Brick codes are letters, or empty when false, and highInlet is ignored. Reinforced concrete
    // always gives one character per code, and soilCover is ignored.
    if (brickStructure)
        return {groundwater ? "S" : "", vehicleLoad ? "Q" : "", soilCover ? "F" : ""};
    return {groundwater ? "1" : "0", vehicleLoad ? "1" : "0", highInlet ? "B" : "A"};
}

std::string makeModelCode(bool brickStructure, const TankSelection& selection,
                          const SuffixCodes& codes) {
    // With tank "7", nominal "20" and all conditions true, brick gives "Z7-20SQF". Concrete moves
    // the inlet code ahead of the digits: "7-20B11".
    if (brickStructure)
        return concat({text::brickPrefix, selection.tankNumber, text::numberSeparator,
                       selection.nominalVolume, codes.groundwaterCode, codes.vehicleCode,
                       codes.coverOrInletCode});
    return concat({selection.tankNumber, text::numberSeparator, selection.nominalVolume,
                   codes.coverOrInletCode, codes.groundwaterCode, codes.vehicleCode});
}

std::string_view chooseAtlas(bool brickStructure) {
    return brickStructure ? text::brickAtlas : text::concreteAtlas;
}

std::optional<CompartmentVolumes> compartmentsFor(std::int32_t wholeVolume,
                                                  std::optional<double> volume) {
    // The test is strictly above the last row's maximum of 100: a whole volume of 100 gets the
    // catalogue report, and 101 gets compartments.
    if (!exceedsCatalogue(wholeVolume)) return std::nullopt;
    return compartmentVolumes(volume);
}

std::string buildReport(const std::optional<CompartmentVolumes>& compartments,
                        std::string_view shownNominal, std::string_view modelCode,
                        std::string_view atlas, const TankSelection& selection) {
    // The nominal volume comes in as shownNominal, apart from the selection, and the dimension
    // texts keep their "m" unit.
    if (!compartments)
        return joinLines({
            {text::chosenVolume, shownNominal, text::cubicMetres},
            {text::modelCode, modelCode},
            {text::atlas, atlas},
            {text::outsideDimensions},
            {text::slabLength, selection.slabLength},
            {text::slabWidth, selection.slabWidth},
            {text::bodyLength, selection.bodyLength},
            {text::bodyWidth, selection.bodyWidth},
        });

    // The compartment report uses no catalogue dimensions. The atlas text appears only inside its
    // last line, followed by the closing semicolon.
    const CompartmentVolumes& shares = *compartments;
    return joinLines({
        {text::computedVolume, shares.computed, text::cubicMetres},
        {},
        {text::indent, compartmentMinimumSizes, text::minimumSizesEnd},
        {text::twoCompartments, shares.firstOfTwo, text::twoCompartmentsEnd},
        {text::threeCompartments, shares.firstOfThree, text::secondAndThird, shares.otherOfThree,
         text::atlasReference, atlas, text::reportEnd},
    });
}

}  // namespace tarnvik
