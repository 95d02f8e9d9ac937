#pragma once

#include <QFont>
#include <QString>

namespace tarnvik {

// The window's font, shipped inside the program: the glyphs of Noto Sans CJK SC that the program's
// own texts use, so that the window looks the same on every machine. A character it lacks (one the
// user types) shows through the system's fonts.
const QString& windowFontFamily();

QFont windowFont(int pixelSize);

// Makes the window's font the application's, before any control exists: a control that lays out its
// text before it takes its parent's font then loads no other font.
void useWindowFont(int pixelSize);

}  // namespace tarnvik
