#pragma once

#include "model/building.h"
#include "model/option_values.h"
#include "model/refusals.h"
#include "model/window_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A calculation that outlives the window: saved as a file (UTF-8 JSON) or carried by a link, read
// back, and played on a window as the user's acts. The inputs are the texts as the boxes hold
// them, named as a batch file's columns; a link carries nothing of the project.
namespace tarnvik {

namespace savedCalculation {
inline constexpr std::string_view format = "tarnvik-calculation";
inline constexpr int version = 1;
inline constexpr std::string_view linkVersion = "v1";
// A calculation file is a few hundred bytes; anything much larger is not one.
inline constexpr std::size_t maxFileBytes = 64 * 1024;
// A link carries what a file may hold, each byte of it percent-encoded at worst.
inline constexpr std::size_t maxLinkBytes = 3 * maxFileBytes + 1024;
inline constexpr std::string_view fileSuffix = ".tarnvik";
inline constexpr std::string_view mimeType = "application/x-tarnvik";
inline constexpr std::string_view fileKind = "Tarnvik计算文件";
inline constexpr std::string_view untitledFile = "计算.tarnvik";

// The views' actions.
inline constexpr std::string_view saveCaption = "保存计算…";
inline constexpr std::string_view openCaption = "打开计算…";
inline constexpr std::string_view savePageCaption = "保存";
inline constexpr std::string_view openPageCaption = "打开";
inline constexpr std::string_view copyLinkCaption = "复制链接";
inline constexpr std::string_view linkCopied = "链接已复制";
}  // namespace savedCalculation

struct SavedCalculation {
    Building building;                   // the inputs, as acts on a window as start-up leaves it
    std::optional<ProjectInfo> project;  // a file's; a link has none
};

// Whether a path names a calculation file by its suffix, in any case.
bool namesCalculationFile(std::string_view path);

// The window's inputs and project, as a calculation file's text.
std::string calculationFileText(const WindowModel& window);
// A file's bytes read strictly: anything but a calculation file of this version is refused with
// what is wrong, in Chinese. Its boxes are read as typed, as a window that opens it types them, or
// strictly, for a view that puts out nothing calculated from a text it could not read: then a box
// that holds no number as a whole ("abc", "12abc") is refused, and one the window would read
// otherwise than it is written ("1,200" as 1) is typed as the number it writes.
std::variant<SavedCalculation, Refusal> readCalculationFile(std::string_view bytes,
                                                            Reading boxes = Reading::asTyped);

// The window's inputs as a link's fragment, without its '#': "v1&class=3&total=800&...".
std::string calculationLink(const WindowModel& window);
// A link's fragment, with or without its '#', read as strictly as a file.
std::variant<SavedCalculation, Refusal> readCalculationLink(std::string_view fragment);

// Opens a saved calculation on the window: every control back as start-up leaves it, the file's
// project, then the inputs as the user's acts and Calculate, every reaction applying (a total of
// 2000 persons or more is refused with its notice, as when typed).
// Without `calculate`, the inputs are played and nothing more: a page brought back after a reload
// holds what was typed, as it was typed, and a result only if it had one.
Reaction openCalculation(WindowModel& window, const SavedCalculation& saved, bool calculate = true);

// The notice when a file or a link cannot be opened; nothing in the window has changed.
std::string cannotOpenNotice(const Refusal& refusal);

}  // namespace tarnvik
