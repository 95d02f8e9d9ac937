#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarnvik {

// Everything the Calculate operation reads from the window. The window's start-up values are the
// window model's; none is repeated here.
struct DesignInputs {
    std::string totalPersonsText;    // Text2
    std::string sewageQuotaText;     // Text1, litres per person and day
    std::string actualUsersText;     // Text3
    bool combinedDischarge = false;  // false: toilet waste only
    int retentionHours = 0;          // 12, 24 or 36
    int cleaningDays = 0;            // 90, 180 or 360
    bool brickStructure = false;     // false: reinforced concrete
    bool highInlet = false;          // reinforced concrete only
    bool soilCover = false;
    bool vehicleLoad = false;
    bool groundwater = false;

    bool operator==(const DesignInputs&) const = default;
};

// The formula's fixed parameters, as the texts the window explains them with.
namespace formulaParameter {
inline constexpr std::string_view toiletWasteQuota = "25";          // q, toilet waste only
inline constexpr std::string_view combinedSludgePerPerson = "0.7";  // a, combined discharge
inline constexpr std::string_view toiletSludgePerPerson = "0.4";    // a, toilet waste only
inline constexpr std::string_view freshSludgeWater = "0.95";        // b
inline constexpr std::string_view digestionReduction = "0.8";       // K
inline constexpr std::string_view ripeSludgeLeft = "1.2";           // m
inline constexpr std::string_view thickenedSludgeWater = "0.9";     // c
}  // namespace formulaParameter

// V and the two terms it is the sum of, each from the one evaluation of the formula.
struct VolumeTerms {
    double sewage = 0;  // Vw
    double sludge = 0;  // Vn
    double volume = 0;  // V = Vw + Vn
};

struct DesignVolume {
    std::optional<double> volume;  // V in cubic metres
    // V as a whole number, formed through V's text. A V beyond the 32-bit range is held at the
    // nearest end of the range, so that a huge volume still counts as huge.
    std::int32_t wholeVolume = 0;
    double sewageTerm = 0;  // Vw, whose sum with Vn is V
    double sludgeTerm = 0;  // Vn
};

// The controls a notice hands the focus to.
enum class InputField { totalPersons, sewageQuota, actualUsers };

struct Notice {
    std::string_view code;  // noticeCode::
    std::string_view message;
    InputField focus;
};

namespace noticeText {
inline constexpr std::string_view title = "提示";
inline constexpr std::string_view quotaMissing = "请输入“污水定额”";
inline constexpr std::string_view quotaInvalid = "请输入有效的“污水定额”";
inline constexpr std::string_view totalPersonsInvalid = "请输入有效的“设计总人数”";
inline constexpr std::string_view actualUsersInvalid = "请输入有效的“实际使用人数”";
inline constexpr std::string_view totalPersonsUnreal = "请输入真实的设计总人数";
}  // namespace noticeText

// Each notice's stable name, beside its text, for a script that must not match Chinese text.
namespace noticeCode {
inline constexpr std::string_view quotaMissing = "quota-missing";
inline constexpr std::string_view quotaInvalid = "quota-invalid";
inline constexpr std::string_view totalPersonsInvalid = "total-invalid";
inline constexpr std::string_view actualUsersInvalid = "users-invalid";
inline constexpr std::string_view totalPersonsUnreal = "total-unreal";
}  // namespace noticeCode

// The calculation ends without a word and without touching the window (Text2 is empty).
struct SilentStop {};

// The effective volume by the sizing formula, evaluated one rounded operation at a time in the
// order the formula is written: folding its constants would move the last digits, and with them
// the shown volume and the whole volume at their halves. Nothing when an operand is not a number or
// an operation overflows.
std::optional<VolumeTerms> volumeTerms(const DesignInputs& inputs);

// The first stage of Calculate: the two early exits, the checks of the formula's operands, then the
// volume and its whole number.
std::variant<SilentStop, Notice, DesignVolume> computeDesignVolume(const DesignInputs& inputs);

// V as a whole number, formed through V's text; held at the nearest end of the 32-bit range.
std::int32_t wholeVolumeOf(std::optional<double> volume);

// Label7's caption: V rounded to 3 decimals, at most 15 significant digits.
std::string volumeCaption(const DesignVolume& design);

}  // namespace tarnvik
