#pragma once

#include <string_view>

class QCoreApplication;

// What every start of the program sets up in Qt, for the window and the command line alike.
namespace tarnvik {

inline constexpr std::string_view applicationName = "tarnvik";

// The name and version that --version and the PDF's metadata carry, and the desktop file that
// gives the window its icon on the desktop.
void setApplicationIdentity();

// Qt's own dialogs, menus and messages speak Chinese whatever the system's locale.
void installChineseQtTranslations(QCoreApplication& application);

}  // namespace tarnvik
