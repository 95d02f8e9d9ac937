#include "document/whole_file.h"

#include "document/qt_text.h"
#include "model/refusals.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace tarnvik {
namespace {

// Standard output as a file to write, for a command line's "-".
class StandardOutput final : public QFile {
public:
    bool open(OpenMode mode) override { return QFile::open(stdout, mode); }
};

}  // namespace

std::unique_ptr<QFileDevice> wholeFile(const QString& path) {
    if (path == QLatin1String("-")) return std::make_unique<StandardOutput>();
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        return std::make_unique<QFile>(path);
    return std::make_unique<QSaveFile>(path);
}

bool commitWholeFile(QFileDevice& file) {
    // QSaveFile::commit() overlooks a failure to write out its buffer (a full disk, a file size
    // limit) and would rename the cut-off file over the target; unless committed, it is removed.
    if (!file.flush() || file.error() != QFileDevice::NoError) return false;
    if (auto* saveFile = qobject_cast<QSaveFile*>(&file)) return saveFile->commit();
    file.close();
    return file.error() == QFileDevice::NoError;
}

QString fileWriteFailure(const QString& path, const QString& reason) {
    return fromUtf8(refusal::unwritableFile.text) + QStringLiteral("“%1”：%2").arg(path, reason);
}

}  // namespace tarnvik
