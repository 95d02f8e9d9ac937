#pragma once

#include <QFileDevice>
#include <QString>

#include <memory>

namespace tarnvik {

// A file to be written whole or not at all: through a temporary file renamed over the target when
// committed, except where the target is a device or a pipe, which is written in place (renaming
// over it would replace the device itself). "-" is standard output, for the command line.
std::unique_ptr<QFileDevice> wholeFile(const QString& path);
// Finishes the writing; false, with the file's errorString(), if any of it failed.
bool commitWholeFile(QFileDevice& file);

// The notice for a file that could not be written: its path and the system's reason.
QString fileWriteFailure(const QString& path, const QString& reason);

}  // namespace tarnvik
