#pragma once

#include <QString>
#include <QStringList>

// What the window's reactions compute, apart from the widgets they act on.
namespace tarnvik {

// The building classes of Combo1, in the order shown.
const QStringList& buildingClasses();

// The sizing formula and its legend, with the separators its caption has always held.
const QString& formulaCaption();

// The persons who actually use the sanitary fixtures: the whole total for the first class (its text
// copied unchanged), a share of it for the others.
QString deriveActualUsers(const QString& buildingClass, const QString& totalPersonsText);

// The window title by platform family: id 1 gets the wider spacing.
QString windowTitleFor(int platformFamilyId);

// The formula and its legend, one line per line, whatever separator the caption uses.
QString displayLines(QString text);

}  // namespace tarnvik
