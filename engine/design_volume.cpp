/*
 * Computes a tank's design volume from the window's inputs. computeDesignVolume checks the texts
 * in a fixed order and returns a silent stop or a notice naming the field to focus. Only once
 * every check passes does it hand the parsed users and quota to termsOf. termsOf evaluates the
 * sewage and sludge terms through Chain, one optional-valued operation at a time, using parameter
 * constants parsed once into statics that every call shares. wholeVolumeOf and volumeCaption then
 * turn the volume into its whole number and its caption.
 */
#include "engine/design_volume.h"

#include "engine/numeric_text.h"

#include <limits>

namespace tarnvik {
namespace {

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
        // An empty value or operand, or an operation that returns nothing, empties the value;
        // every later apply then sees no value and keeps it empty.
        value_ = value_ && operand ? operation(*value_, *operand) : std::nullopt;
        return *this;
    }
    std::optional<double> value_;
};

// Gives 1 minus the constant, so "0.95" yields about 0.05, or nothing when the text does not
// parse.
std::optional<double> oneMinus(std::string_view constant) {
    const auto c = parseStrictNumber(constant);
    return c ? subtract(1.0, *c) : std::nullopt;
}

std::optional<VolumeTerms> termsOf(std::optional<double> persons, std::optional<double> typedQuota,
                                   const DesignInputs& inputs);

}  // namespace

// The volume is written to 15 significant digits and read back before rounding half to even, so
// 2.4999999999999996 becomes "2.5" and then 2. An empty volume writes no text, which reads as 0.
std::int32_t wholeVolumeOf(std::optional<double> volume) {
    const double reread = parseLeadingNumber(numberToText(volume));
    if (const auto whole = roundToWhole(reread)) return *whole;
    // Reached when the reread lies beyond the 32-bit range; its sign picks the end.
    return reread > 0 ? std::numeric_limits<std::int32_t>::max()
                      : std::numeric_limits<std::int32_t>::min();
}

std::optional<VolumeTerms> volumeTerms(const DesignInputs& inputs) {
    // For toilet waste only, no quota is parsed and termsOf falls back to the fixed toilet-waste
    // quota.
    return termsOf(parseStrictNumber(inputs.actualUsersText),
                   inputs.combinedDischarge ? parseStrictNumber(inputs.sewageQuotaText)
                                            : std::nullopt,
                   inputs);
}

namespace {

// The terms for the persons and the quota as read from their boxes; the quota is read only for
// a combined discharge.
std::optional<VolumeTerms> termsOf(std::optional<double> persons, std::optional<double> typedQuota,
                                   const DesignInputs& inputs) {
    using namespace formulaParameter;
    // The constants read from their texts once: a batch computes many buildings.
    static const auto toiletQuota = parseStrictNumber(toiletWasteQuota);
    static const auto combinedSludge = parseStrictNumber(combinedSludgePerPerson);
    static const auto toiletSludge = parseStrictNumber(toiletSludgePerPerson);
    static const auto freshSludgeSolids = oneMinus(freshSludgeWater);
    static const auto reduction = parseStrictNumber(digestionReduction);
    static const auto ripeLeft = parseStrictNumber(ripeSludgeLeft);
    static const auto thickenedSludgeSolids = oneMinus(thickenedSludgeWater);

    const auto quota = inputs.combinedDischarge ? typedQuota : toiletQuota;
    const auto sludge = inputs.combinedDischarge ? combinedSludge : toiletSludge;
    const double hours = inputs.retentionHours;
    const double days = inputs.cleaningDays;

    // Traced: 100 persons, quota 25 and 24 hours give 100·25·24/24/1000 = 2.5. With sludge 0.4 and
    // 90 days, the sludge term is about 1.728, so V is about 4.228.
    const auto sewageTerm =
        Chain(persons).times(quota).times(hours).over(24.0).over(1000.0).value();
    const auto sludgeTerm = Chain(persons)
                                .times(sludge)
                                .times(days)
                                .times(freshSludgeSolids)
                                .times(reduction)
                                .times(ripeLeft)
                                .over(thickenedSludgeSolids)
                                .over(1000.0)
                                .value();
    // Either term failing, or an overflowing sum, gives nothing.
    if (!sewageTerm || !sludgeTerm) return std::nullopt;
    const auto volume = add(*sewageTerm, *sludgeTerm);
    if (!volume) return std::nullopt;
    return VolumeTerms{*sewageTerm, *sludgeTerm, *volume};
}

}  // namespace

std::variant<SilentStop, Notice, DesignVolume> computeDesignVolume(const DesignInputs& inputs) {
    // An empty quota text is reported even for toilet waste only, where its value is never read.
    if (inputs.totalPersonsText.empty()) return SilentStop{};
    if (inputs.sewageQuotaText.empty())
        return Notice{noticeCode::quotaMissing, noticeText::quotaMissing, InputField::sewageQuota};

    // A total that is no number, or no one, and nobody to use the fixtures, must never come out as
    // the smallest tank; nor must a formula that cannot be computed.
    const auto total = parseStrictNumber(inputs.totalPersonsText);
    if (!total || !(*total > 0.0))
        return Notice{noticeCode::totalPersonsInvalid, noticeText::totalPersonsInvalid,
                      InputField::totalPersons};
    const Notice badUsers{noticeCode::actualUsersInvalid, noticeText::actualUsersInvalid,
                          InputField::actualUsers};
    const auto users = parseStrictNumber(inputs.actualUsersText);
    // A users count that parses but is zero or negative is refused like text that does not parse.
    if (!users || !(*users > 0.0)) return badUsers;
    const auto quota =
        inputs.combinedDischarge ? parseStrictNumber(inputs.sewageQuotaText) : std::nullopt;
    if (inputs.combinedDischarge && !(quota && *quota >= 0.0))  // -0 counts as 0
        return Notice{noticeCode::quotaInvalid, noticeText::quotaInvalid, InputField::sewageQuota};

    const auto terms = termsOf(users, quota, inputs);
    // With its operands checked, a formula that still cannot be computed is reported against the
    // users field.
    if (!terms) return badUsers;
    return DesignVolume{terms->volume, wholeVolumeOf(terms->volume), terms->sewage, terms->sludge};
}

std::string volumeCaption(const DesignVolume& design) {
    // Halves go to even at three decimals, so 1234.56789 reads "1234.568". An empty volume gives
    // "0".
    return numberToText(roundDecimals(design.volume, 3));
}

}  // namespace tarnvik
