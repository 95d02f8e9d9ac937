#pragma once

#include "model/building.h"
#include "model/refusals.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A building's option values as texts: read from what a person wrote (an option, a cell, a saved
// box), and written back in the words of a language. One table of the words each value accepts
// feeds the reading, the refusals' lists, the help and the echo.
namespace tarnvik {

// How a value is read. Strictly, as a person writes it in a form or a spreadsheet cell: a number
// must be a number as a whole ("1,200" and "８００" are read as the numbers they write), a choice
// one of the words the option accepts. As typed, as a saved calculation holds a box: its text typed
// as it is, refused only when longer than the box takes; a choice or a tick is read strictly.
enum class Reading { strict, asTyped };

// Reads one option's text into the building. An empty total or quota is typed as empty (the window
// then stops or asks for it); an empty choice or count of users leaves the window's own.
// `writtenAs` names the option as the user wrote it ("--total", "设计总人数"), for the message,
// which also lists what is accepted in its language.
std::optional<Refusal> readOptionValue(Building& building, const BuildingOption& option,
                                       std::string_view value, std::string_view writtenAs,
                                       Reading reading);

// Nothing but blanks: spaces, tabs, line breaks, the ideographic space.
bool isBlankText(std::string_view text);

// Full-width forms folded, blanks around cut off, Latin letters in lower case: a word as two
// spellings of it compare.
std::string normalizedWord(std::string_view text);

// The words a tick is written with by the command line and in an output.
inline constexpr std::string_view yesWord = "yes";
inline constexpr std::string_view noWord = "no";

// The values a choice accepts, each as its word and as the window captions it; besides these, a
// yes/no choice accepts true/false, 1/0, y/n, 有/无 and a class its caption.
std::vector<std::pair<std::string, std::string>> optionChoices(const BuildingOption& option);
// The other words a tick may be written with, in pairs: "true/false、1/0、y/n、有/无".
std::string tickSynonyms();

// The value of an option as a window holds it, in the words of a language: what a batch file may
// give again to compute the same building.
std::string windowValue(const WindowModel& window, const BuildingOption& option, Language language);
// The same for a building's outcome, with the texts as typed (a refused total is emptied).
std::string echoedInput(const BuildingOutcome& outcome, const BuildingOption& option,
                        Language language);

}  // namespace tarnvik
