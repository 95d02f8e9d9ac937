#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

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
};

// Every control, in tab order: a control's place in this table is its tab index.
std::span<const Control> controls();

// The control of that name; nothing for a name the window does not have.
const Control* findControl(std::string_view name);

// The controls in the order a keyboard and a reader meet them: each control, then what it holds,
// each container's own controls in tab order.
std::span<const Control* const> documentOrder();

// Whether the keyboard focus can ever rest on a control of this kind.
bool takesFocus(ControlKind kind);

// A UTF-8 text's length in UTF-16 units, as Qt's and HTML's maximum lengths count it: a character
// beyond the first plane counts two.
std::size_t utf16Length(std::string_view utf8);

// The window's client area, in twips.
inline constexpr int windowWidthTwips = 7770;
inline constexpr int windowHeightTwips = 4425;

// The sizing formula and its legend, with the separators its caption has always held.
std::string_view formulaCaption();

// A text's lines joined by single line feeds, whatever separator (CR, LF or CR LF) it uses.
std::string displayLines(std::string_view text);

// The window title by platform family: id 1 gets the wider spacing.
std::string windowTitle(int platformFamilyId);

}  // namespace tarnvik
