#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace tarnvik {

// The name and version that --version and the PDF's metadata carry, and the desktop file that
// gives the window its icon on the desktop.
inline void setApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("tarnvik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNVIK_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tarnvik.org"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnvik.Tarnvik"));
}

}  // namespace tarnvik
