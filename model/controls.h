#pragma once

#include "engine/utf8_text.h"  // utf16Length, by which a box's maxLength counts

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The window's controls as one table, read by every view: what each control is, where it sits and
// how it starts.
namespace tarnvik {

enum class ControlKind {
    frame,
    textBox,
    reportBox,
    dropDown,
    label,
    optionButton,
    checkBox,
    pushButton
};

// Every control's name, as the rules speak of it; the names are also the page's element ids.
namespace control {
inline constexpr std::string_view mainFrame = "Frame1";
inline constexpr std::string_view totalPersons = "Text2";
inline constexpr std::string_view buildingClass = "Combo1";
inline constexpr std::string_view sewageQuota = "Text1";
inline constexpr std::string_view buildingClassLabel = "Label1";
inline constexpr std::string_view quotaUnitLabel = "Label3";
inline constexpr std::string_view totalPersonsLabel = "Label4";
inline constexpr std::string_view actualUsersLabel = "Label5";
inline constexpr std::string_view actualUsers = "Text3";
inline constexpr std::string_view sewageQuotaLabel = "Label2";
inline constexpr std::string_view retentionGroup = "Frame2";
inline constexpr std::string_view retention12 = "Option1";
inline constexpr std::string_view retention24 = "Option2";
inline constexpr std::string_view retention36 = "Option12";
inline constexpr std::string_view cleaningGroup = "Frame3";
inline constexpr std::string_view cleaning90 = "Option3";
inline constexpr std::string_view cleaning180 = "Option4";
inline constexpr std::string_view cleaning360 = "Option5";
inline constexpr std::string_view structureGroup = "Frame4";
inline constexpr std::string_view concrete = "Option6";
inline constexpr std::string_view brick = "Option7";
inline constexpr std::string_view highInlet = "Option10";
inline constexpr std::string_view lowInlet = "Option11";
inline constexpr std::string_view dischargeGroup = "Frame5";
inline constexpr std::string_view combined = "Option8";
inline constexpr std::string_view toiletOnly = "Option9";
inline constexpr std::string_view soilCover = "Check1";
inline constexpr std::string_view vehicleLoad = "Check2";
inline constexpr std::string_view groundwater = "Check3";
inline constexpr std::string_view calculate = "Command1";
inline constexpr std::string_view returnToFormula = "Command2";
inline constexpr std::string_view volumeHeading = "Label6";
inline constexpr std::string_view volume = "Label7";
inline constexpr std::string_view nominalVolume = "Label9";
inline constexpr std::string_view formula = "Label8";
inline constexpr std::string_view report = "Text4";
}  // namespace control

struct Control {
    std::string_view name;
    ControlKind kind;
    std::string_view container;  // empty: the window's client area
    std::string_view caption;    // a text box's or a label's text at start
    // In twips, from the top-left corner of the container; 15 twips make one pixel at 96 dpi.
    int left, top, width, height;
    bool visible;
    bool checked;                  // option buttons and check boxes
    int maxLength;                 // UTF-16 units a text box accepts (see utf16Length); 0: no limit
    std::string_view labelledBy;   // the label that names the control, if any
    std::string_view describedBy;  // the label that adds to its name, if any
    std::string_view accessibleName;  // a name for a control that no label names
    // What choosing an option button stands for: the hours or days it sets, or the word the
    // command line and batch files give for it. Empty for a button that only switches a layout.
    std::string_view value;
};

// Every control, in tab order: a control's place in this table is its tab index.
std::span<const Control> controls();

// Whether two names are the same control's. Names differ mostly in their last character (a frame's
// number), which is compared first: a batch of buildings compares names many times over.
constexpr bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Most names asked for are the named constants the table holds itself.
    if (!std::is_constant_evaluated() && a.data() == b.data()) return true;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return false;
    return true;
}

// Every reaction looks its controls up by name, many times over in a batch of buildings: an open
// hash table of the names, read inline so that a name known where it is asked for costs one load
// and one comparison. The names are a kind and a number ("Option12"): their length, second and
// last characters give each of them a slot of its own.
inline constexpr std::size_t controlNameSlots = 128;

constexpr std::size_t controlNameHash(std::string_view name) {
    if (name.size() < 2) return 0;
    return (name.size() + static_cast<unsigned char>(name[1]) * 2u +
            static_cast<unsigned char>(name.back()) * 11u) %
           controlNameSlots;
}

extern const std::array<const Control*, controlNameSlots> controlNameTable;

// The control of that name; nothing for a name the window does not have.
inline const Control* findControl(std::string_view name) {
    for (std::size_t slot = controlNameHash(name);; slot = (slot + 1) % controlNameSlots) {
        const Control* control = controlNameTable[slot];
        if (!control || sameName(control->name, name)) return control;
    }
}

// The option buttons of a group (their frame), in the table's order; none for another name.
std::span<const Control* const> optionButtons(std::string_view group);

// The controls in the order a keyboard and a reader meet them: each control, then what it holds,
// each container's own controls in tab order.
std::span<const Control* const> documentOrder();

// Whether the keyboard focus can ever rest on a control of this kind.
bool takesFocus(ControlKind kind);

// The building class (Combo1's entry, from 0) that start-up chooses.
inline constexpr int startBuildingClass = 1;

// The window's client area, in twips.
inline constexpr int windowWidthTwips = 7770;
inline constexpr int windowHeightTwips = 4425;

// The sizing formula and its legend, with the separators its caption has always held.
std::string_view formulaCaption();

// A text's lines joined by single line feeds, whatever separator (CR, LF or CR LF) it uses.
std::string displayLines(std::string_view text);
// The same into `lines`, whose room is kept: a batch shows a report for every building.
void displayLinesInto(std::string& lines, std::string_view text);

// The window title by platform family: id 1 gets the wider spacing.
std::string windowTitle(int platformFamilyId);

}  // namespace tarnvik
