/*
 * Holds the window's controls as one constant table whose order is the tab order, and builds
 * lookups over it: a compile-time open hash of names for findControl, each frame's option buttons,
 * and the document order, a depth-first walk from the client area. The last two are built on first
 * use and kept. It also turns captions with mixed line separators into lines joined by LF and
 * assembles the window title.
 */
#include "model/controls.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarnvik {
namespace {

using enum ControlKind;
namespace c = control;

// The sizing formula and its legend. The separators are as the caption has always held them: a
// CR after most lines, a LF after line 8 and a CR LF after line 11, each one line break.
constexpr std::string_view formula =
    "V=α×N×q×t/（24×1000）+α×N×a×t1×（1-b）×K×m×10-3/（1-c）  其中\r"
    "V―化粪池有效容积，m3\r"
    "N―设计总人数；\r"
    "α―使用卫生器具人数占总人数的百分比；\r"
    "q―每人每日排水量，L/人*d；\r"
    "a―每人每日污泥量，L/人*d；\r"
    "t―污水在化粪池内停留时间，h；\r"
    "t1―污泥清掏周期，天；\n"
    "b―新鲜污泥含水率，取95％；\r"
    "c―化粪池内发酵浓缩后污泥含水率，取90％；\r"
    "K―污泥发酵后体积缩减系数，取0.8；\r\n"
    "m―清掏污泥后遗留的熟污泥量容积系数，取1.2。";

// clang-format off
constexpr Control table[] = {
//   name                 kind          in                  caption            left  top   width height shown  checked max labelledBy describedBy name value
    {c::mainFrame,         frame,        "",                 "Tarnvik",         120,  120,  7575, 4215, true,  false, 0,  "", "", "", ""},
    {c::totalPersons,      textBox,      c::mainFrame,       "150",             1080, 1200, 855,  270,  true,  false, 10, c::totalPersonsLabel, "", "", ""},
    {c::buildingClass,     dropDown,     c::mainFrame,       "",                1095, 240,  3180, 300,  true,  false, 0,  c::buildingClassLabel, "", "", ""},
    {c::sewageQuota,       textBox,      c::mainFrame,       "200",             1080, 720,  855,  270,  true,  false, 3,  c::sewageQuotaLabel, c::quotaUnitLabel, "", ""},
    {c::buildingClassLabel, label,        c::mainFrame,       "建筑类型",        240,  315,  735,  255,  true,  false, 0,  "", "", "", ""},
    {c::quotaUnitLabel,    label,        c::mainFrame,       "L/d",             2040, 840,  615,  255,  true,  false, 0,  "", "", "", ""},
    {c::totalPersonsLabel, label,        c::mainFrame,       "设计总人数",      120,  1260, 975,  255,  true,  false, 0,  "", "", "", ""},
    {c::actualUsersLabel,  label,        c::mainFrame,       "实际使用人数",    2250, 1260, 1095, 255,  true,  false, 0,  "", "", "", ""},
    {c::actualUsers,       textBox,      c::mainFrame,       "150",             3420, 1200, 855,  270,  true,  false, 0,  c::actualUsersLabel, "", "", ""},
    {c::sewageQuotaLabel,  label,        c::mainFrame,       "污水定额",        240,  765,  855,  255,  true,  false, 0,  "", "", "", ""},
    {c::retentionGroup,    frame,        c::mainFrame,       "水力停留时间",    120,  1800, 1305, 1095, true,  false, 0,  "", "", "", ""},
    {c::retention12,       optionButton, c::retentionGroup,  "12小时",          120,  240,  975,  180,  true,  true,  0,  "", "", "", "12"},
    {c::retention24,       optionButton, c::retentionGroup,  "24小时",          120,  495,  975,  180,  true,  false, 0,  "", "", "", "24"},
    {c::cleaningGroup,     frame,        c::mainFrame,       "清掏周期",        1530, 1800, 1305, 1095, true,  false, 0,  "", "", "", ""},
    {c::cleaning90,        optionButton, c::cleaningGroup,   "90天",            120,  240,  975,  180,  true,  false, 0,  "", "", "", "90"},
    {c::cleaning180,       optionButton, c::cleaningGroup,   "180天",           120,  480,  975,  180,  true,  true,  0,  "", "", "", "180"},
    {c::cleaning360,       optionButton, c::cleaningGroup,   "360天",           120,  720,  975,  180,  true,  false, 0,  "", "", "", "360"},
    {c::structureGroup,    frame,        c::mainFrame,       "结构",            2970, 1800, 1305, 1095, true,  false, 0,  "", "", "", ""},
    {c::concrete,          optionButton, c::structureGroup,  "混凝土",          120,  720,  975,  180,  true,  false, 0,  "", "", "", ""},
    {c::brick,             optionButton, c::structureGroup,  "砖砌",            120,  240,  975,  180,  true,  true,  0,  "", "", "", "brick"},
    {c::dischargeGroup,    frame,        c::mainFrame,       "排放方式",        120,  3000, 1305, 1095, true,  false, 0,  "", "", "", ""},
    {c::combined,          optionButton, c::dischargeGroup,  "污废合流",        120,  240,  1095, 180,  true,  true,  0,  "", "", "", "combined"},
    {c::toiletOnly,        optionButton, c::dischargeGroup,  "粪便单排",        120,  720,  1095, 180,  true,  false, 0,  "", "", "", "toilet-only"},
    {c::soilCover,         checkBox,     c::mainFrame,       "有覆土",          1560, 3120, 1095, 255,  true,  true,  0,  "", "", "", ""},
    {c::vehicleLoad,       checkBox,     c::mainFrame,       "可过汽车",        1560, 3480, 1095, 255,  true,  true,  0,  "", "", "", ""},
    {c::groundwater,       checkBox,     c::mainFrame,       "有地下水",        1560, 3840, 1095, 255,  true,  true,  0,  "", "", "", ""},
    {c::calculate,         pushButton,   c::mainFrame,       "计算--->",        2880, 3075, 1095, 300,  true,  false, 0,  "", "", "", ""},
    {c::volumeHeading,     label,        c::mainFrame,       "化粪池容积为：",  2640, 3480, 1815, 375,  false, false, 0,  "", "", "", ""},
    {c::volume,            label,        c::mainFrame,       "2222",            3840, 3480, 615,  255,  false, false, 0,  "", "", "", ""},
    {c::nominalVolume,     label,        c::mainFrame,       "Label9",          3600, 720,  615,  255,  false, false, 0,  "", "", "", ""},
    {c::formula,           label,        c::mainFrame,       formula,           4440, 240,  3015, 3855, true,  false, 0,  "", "", "计算公式", ""},
    {c::report,            reportBox,    c::mainFrame,       "",                4440, 240,  3015, 3735, false, false, 0,  "", "", "计算结果", ""},
    {c::returnToFormula,   pushButton,   c::mainFrame,       "返回--->",        2880, 3720, 1095, 300,  true,  false, 0,  "", "", "", ""},
    {c::highInlet,         optionButton, c::structureGroup,  "高孔位",          120,  480,  975,  180,  false, false, 0,  "", "", "", "concrete-high"},
    {c::lowInlet,          optionButton, c::structureGroup,  "低孔位",          120,  720,  975,  180,  false, false, 0,  "", "", "", "concrete-low"},
    {c::retention36,       optionButton, c::retentionGroup,  "36小时",          120,  765,  975,  180,  true,  false, 0,  "", "", "", "36"},
};
// clang-format on

void appendWithContents(std::vector<const Control*>& order, std::string_view container) {
    // Pre-order walk: each control whose container is `container`, in table order, followed at
    // once by everything inside it. Starting from "" gives Frame1 and then its contents, so
    // retentionGroup is followed by retention12, retention24 and retention36 before cleaningGroup,
    // although retention36 sits last in the table.
    for (const Control& control : table) {
        if (control.container != container) continue;
        order.push_back(&control);
        appendWithContents(order, control.name);
    }
}

constexpr std::string_view programName = "Tarnvik选型";
constexpr std::string_view credit = "[建筑化粪池有效容积计算及标准池选型]";
// The count of spaces between program name and credit: 28 for platform family id 1, 19 for any
// other.
constexpr std::size_t titleSpacing9xFamily = 28;
constexpr std::size_t titleSpacingOtherPlatforms = 19;

}  // namespace

std::span<const Control> controls() { return table; }

// Built at compile time: each control goes to its hash slot, or on a collision to the next free
// one, wrapping at controlNameSlots. findControl probes the same sequence and stops at an empty
// slot, so the 36 controls must leave slots free among the 128.
constexpr std::array<const Control*, controlNameSlots> controlNameTable = [] {
    std::array<const Control*, controlNameSlots> slots{};
    for (const Control& control : table) {
        // Example: "Option12" hashes to (8 + 2×112 + 11×50) % 128 = 782 % 128 = 14.
        std::size_t slot = controlNameHash(control.name);
        while (slots[slot]) slot = (slot + 1) % controlNameSlots;
        slots[slot] = &control;
    }
    return slots;
}();

std::span<const Control* const> optionButtons(std::string_view group) {
    // Each frame's buttons, listed once, by the frame's place in the table.
    static const std::vector<std::vector<const Control*>> buttonsOfFrame = [] {
        // One list per table position, filled only at frames' positions; buttons are appended in
        // table order, so structureGroup lists concrete, brick, highInlet, lowInlet, not their
        // order on screen.
        std::vector<std::vector<const Control*>> all(std::size(table));
        for (const Control& control : table)
            if (control.kind == ControlKind::optionButton)
                if (const Control* frame = findControl(control.container))
                    all[static_cast<std::size_t>(frame - table)].push_back(&control);
        return all;
    }();
    const Control* frame = findControl(group);
    // An unknown name, or a control that is not a frame, gets an empty span.
    if (!frame || frame->kind != ControlKind::frame) return {};
    return buttonsOfFrame[static_cast<std::size_t>(frame - table)];
}

std::span<const Control* const> documentOrder() {
    static const std::vector<const Control*> order = [] {
        std::vector<const Control*> all;
        appendWithContents(all, "");
        return all;
    }();
    return order;
}

// Frames and labels never take focus; every other kind can.
bool takesFocus(ControlKind kind) { return kind != frame && kind != label; }

// The raw caption with its original separators; displayLines turns it into LF lines.
std::string_view formulaCaption() { return formula; }

void displayLinesInto(std::string& lines, std::string_view text) {
    lines.clear();
    // The output is never longer than the input, since each CR or CR LF becomes one LF, so this
    // one reserve suffices.
    lines.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        // Only CR is searched for; a bare LF is copied with the line's text and so stays one LF.
        const std::size_t cr = std::min(text.find('\r', start), text.size());
        lines.append(text.substr(start, cr - start));
        // A text ending in CR ends in LF: "a\r" gives "a\n".
        if (cr == text.size()) break;
        lines += '\n';
        start = cr + 1;
        // An LF right after a CR is skipped, so "取0.8；\r\n" yields a single line break.
        if (start < text.size() && text[start] == '\n') ++start;
    }
}

std::string displayLines(std::string_view text) {
    std::string lines;
    displayLinesInto(lines, text);
    return lines;
}

// The program name, the spacing, then the credit, with no other separator.
std::string windowTitle(int platformFamilyId) {
    const std::size_t spacing =
        platformFamilyId == 1 ? titleSpacing9xFamily : titleSpacingOtherPlatforms;
    return std::string(programName) + std::string(spacing, ' ') + std::string(credit);
}

}  // namespace tarnvik
