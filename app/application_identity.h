#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

#include <string_view>

namespace tarnvik {

inline constexpr std::string_view applicationName = "tarnvik";

// The name and version that --version and the PDF's metadata carry, and the desktop file that
// gives the window its icon on the desktop.
inline void setApplicationIdentity() {
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNVIK_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tarnvik.org"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnvik.Tarnvik"));
}

}  // namespace tarnvik
