/*
 * Reads and writes saved calculations on disk. A read checks the path and opens it. It takes at
 * most one byte past the size limit and hands the bytes to readCalculationFile. Any failure
 * becomes a refusal that names the path. A write goes through wholeFile and commitWholeFile, so a
 * regular target is replaced whole or not at all.
 */
#include "document/calculation_file_io.h"

#include "document/qt_text.h"
#include "document/whole_file.h"

#include <QFile>
#include <QFileInfo>

namespace tarnvik {

std::variant<SavedCalculation, Refusal> readCalculationFileAt(const QString& path, Reading boxes) {
    const auto failure = [&path](std::string_view reason) {
        return unreadable(path.toStdString(), reason);
    };
    const QFileInfo info(path);
    if (!info.exists()) return failure(unreadableReason::missing);
    if (info.isDir()) return failure(unreadableReason::folder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.error() == QFileDevice::PermissionsError
                           ? std::string(unreadableReason::denied)
                           : file.errorString().toStdString());
    // One byte beyond the limit tells a larger file from one of the largest size.
    const QByteArray bytes = file.read(static_cast<qint64>(savedCalculation::maxFileBytes) + 1);
    // A read error is caught here, so a partial buffer is not passed on as if it were the file's
    // text.
    if (file.error() != QFileDevice::NoError) return failure(file.errorString().toStdString());
    return readCalculationFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), boxes);
}

QString writeCalculationFileAt(const QString& path, const WindowModel& window) {
    const std::unique_ptr<QFileDevice> file = wholeFile(path);
    if (!file->open(QIODevice::WriteOnly)) return fileWriteFailure(path, file->errorString());
    const std::string text = calculationFileText(window);
    // A short write counts as a failure, and commitWholeFile is then never called, so an
    // uncommitted save file leaves the target as it was.
    if (file->write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !commitWholeFile(*file))
        return fileWriteFailure(path, file->errorString());
    return {};
}

}  // namespace tarnvik
