/*
 * Loads the program's bundled subset font once, and hands its family to the window fonts and the
 * application's default font.
 */
#include "document/window_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>

namespace tarnvik {

const QString& windowFontFamily() {
    // The function-local static loads the resource only on the first call; if the font cannot be
    // added, the family stays empty.
    static const QString family = [] {
        // Stored uncompressed, so the font database reads it in place, with no copy.
        const QResource font(QStringLiteral(":/fonts/tarnvik-subset.otf"));
        const int id = QFontDatabase::addApplicationFontFromData(font.uncompressedData());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // Only the first family the font file declares is used.
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

QFont windowFont(int pixelSize) {
    QFont font(windowFontFamily());
    font.setPixelSize(pixelSize);
    return font;
}

void useWindowFont(int pixelSize) { QGuiApplication::setFont(windowFont(pixelSize)); }

}  // namespace tarnvik
