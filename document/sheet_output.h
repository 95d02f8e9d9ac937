#pragma once

#include "calculation_sheet.h"

#include <QFileDevice>
#include <QString>

#include <memory>

class QCoreApplication;
class QPagedPaintDevice;

namespace tarnvik {

// Lays the sheet out on the pages of a printer or a PDF writer.
void paintSheet(const CalculationSheet& sheet, QPagedPaintDevice& device);

// Writes the sheet as an A4 PDF, whole or not at all. Gives the reason of a failure, in the user's
// language, or an empty text.
QString writeSheetPdf(const CalculationSheet& sheet, const QString& path);

// A file to be written whole or not at all: through a temporary file renamed over the target when
// committed, except where the target is a device or a pipe, which is written in place (renaming
// over it would replace the device itself).
std::unique_ptr<QFileDevice> wholeFile(const QString& path);
// Finishes the writing; false, with the file's errorString(), if any of it failed.
bool commitWholeFile(QFileDevice& file);

// The notice for a file that could not be written: its path and the system's reason.
QString fileWriteFailure(const QString& path, const QString& reason);

// Qt's own dialogs, menus and messages speak Chinese whatever the system's locale.
void installChineseQtTranslations(QCoreApplication& application);

// The day of a calculation as the sheet prints it: YYYY-MM-DD.
std::string todayText();

}  // namespace tarnvik
