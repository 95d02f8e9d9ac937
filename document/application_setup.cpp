/*
 * Gives Qt the program's name, version, organization domain and desktop file name, and loads Qt's
 * own Chinese translations from Qt's translation directory; the translator needs an existing
 * application object, which becomes its parent.
 */
#include "document/application_setup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarnvik {

void setApplicationIdentity() {
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNVIK_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tarnvik.org"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnvik.Tarnvik"));
}

void installChineseQtTranslations(QCoreApplication& application) {
    // The application owns the translator, so it lives as long as the application. When loading
    // fails it is never installed, and Qt keeps its untranslated texts.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

}  // namespace tarnvik
