#include "design_volume.h"

#include "numeric_text.h"

#include <limits>

namespace tarnvik {
namespace {

// The formula's fixed parameters, as the texts the window explains them with.
constexpr std::string_view toiletWasteQuota = "25";          // q, toilet waste only
constexpr std::string_view combinedSludgePerPerson = "0.7";  // a, combined discharge
constexpr std::string_view toiletSludgePerPerson = "0.4";    // a, toilet waste only
constexpr std::string_view freshSludgeWater = "0.95";        // b
constexpr std::string_view digestionReduction = "0.8";       // K
constexpr std::string_view ripeSludgeLeft = "1.2";           // m
constexpr std::string_view thickenedSludgeWater = "0.9";     // c

// Chains the formula's operations: the first failure empties the result and the rest do nothing.
class Chain {
public:
    explicit Chain(std::optional<double> start) : value_(start) {}
    Chain& times(std::optional<double> operand) { return apply(operand, multiply); }
    Chain& over(std::optional<double> operand) { return apply(operand, divide); }
    std::optional<double> value() const { return value_; }

private:
    template <typename Operation>
    Chain& apply(std::optional<double> operand, Operation operation) {
        value_ = value_ && operand ? operation(*value_, *operand) : std::nullopt;
        return *this;
    }
    std::optional<double> value_;
};

std::optional<double> oneMinus(std::string_view constant) {
    const auto c = parseStrictNumber(constant);
    return c ? subtract(1.0, *c) : std::nullopt;
}

bool isNonNegativeNumber(std::string_view text) {
    const auto value = parseStrictNumber(text);
    return value && *value >= 0.0;  // -0 counts as 0
}

std::int32_t wholeVolumeOf(std::optional<double> volume) {
    const double reread = parseLeadingNumber(numberToText(volume));
    if (const auto whole = roundToWhole(reread)) return *whole;
    return reread > 0 ? std::numeric_limits<std::int32_t>::max()
                      : std::numeric_limits<std::int32_t>::min();
}

}  // namespace

std::optional<double> effectiveVolume(const DesignInputs& inputs) {
    const auto persons = parseStrictNumber(inputs.actualUsersText);
    const auto quota = inputs.combinedDischarge ? parseStrictNumber(inputs.sewageQuotaText)
                                                : parseStrictNumber(toiletWasteQuota);
    const auto sludge = parseStrictNumber(inputs.combinedDischarge ? combinedSludgePerPerson
                                                                   : toiletSludgePerPerson);
    const double hours = inputs.retentionHours;
    const double days = inputs.cleaningDays;

    const auto sewageTerm =
        Chain(persons).times(quota).times(hours).over(24.0).over(1000.0).value();
    const auto sludgeTerm = Chain(persons)
                                .times(sludge)
                                .times(days)
                                .times(oneMinus(freshSludgeWater))
                                .times(parseStrictNumber(digestionReduction))
                                .times(parseStrictNumber(ripeSludgeLeft))
                                .over(oneMinus(thickenedSludgeWater))
                                .over(1000.0)
                                .value();
    if (!sewageTerm || !sludgeTerm) return std::nullopt;
    return add(*sewageTerm, *sludgeTerm);
}

std::variant<SilentStop, Notice, DesignVolume> computeDesignVolume(const DesignInputs& inputs) {
    if (inputs.totalPersonsText.empty()) return SilentStop{};
    if (inputs.sewageQuotaText.empty())
        return Notice{noticeText::quotaMissing, InputField::sewageQuota};

    // A formula that cannot be computed must never come out as the smallest tank.
    const Notice badUsers{noticeText::actualUsersInvalid, InputField::actualUsers};
    if (!isNonNegativeNumber(inputs.actualUsersText)) return badUsers;
    if (inputs.combinedDischarge && !isNonNegativeNumber(inputs.sewageQuotaText))
        return Notice{noticeText::quotaInvalid, InputField::sewageQuota};

    const auto volume = effectiveVolume(inputs);
    if (!volume) return badUsers;
    return DesignVolume{volume, wholeVolumeOf(volume)};
}

std::string volumeCaption(const DesignVolume& design) {
    return numberToText(roundDecimals(design.volume, 3));
}

}  // namespace tarnvik
