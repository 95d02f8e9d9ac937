#include "cli/batch_run.h"

#include "cli/batch.h"
#include "cli/console.h"
#include "document/estate_pdf.h"
#include "document/qt_text.h"
#include "document/whole_file.h"
#include "engine/concat.h"
#include "model/calendar.h"
#include "model/controls.h"
#include "model/refusals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

namespace tarnvik {
namespace {

namespace a = argumentName;

// The reading pass's input: a file, or standard input (held whole when it must be read twice).
class BatchInput {
public:
    // Why the file cannot be read, in the user's language; empty when it can.
    std::string open(const std::string& path, bool readTwice) {
        if (path == "-") {
            if (readTwice) held_.str(std::string(std::istreambuf_iterator<char>(std::cin), {}));
            stream_ = readTwice ? static_cast<std::istream*>(&held_) : &std::cin;
            return {};
        }
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored))
            return unreadable(path, unreadableReason::folder).message;
        errno = 0;
        file_.open(path, std::ios::binary);
        if (!file_) return unreadable(path, reason(errno ? errno : ENOENT)).message;
        stream_ = &file_;
        return {};
    }

    std::istream& stream() { return *stream_; }

    void rewind() {
        stream_->clear();
        stream_->seekg(0);
    }

private:
    static std::string reason(int error) {
        switch (error) {
            case ENOENT:
                return std::string(unreadableReason::missing);
            case EACCES:
                return std::string(unreadableReason::denied);
            case EISDIR:
                return std::string(unreadableReason::folder);
            default:
                return std::strerror(error);
        }
    }

    std::ifstream file_;
    std::istringstream held_;
    std::istream* stream_ = &std::cin;
};

// The writing pass's output: a file written whole or not at all, or standard output.
class BatchOutput {
public:
    explicit BatchOutput(const std::string& path)
        : toFile_(path != "-"), name_(fromUtf8(path)), file_(wholeFile(name_)) {}

    // Why the file cannot be written; empty when it can.
    QString open() {
        if (toFile_ && !file_->open(QIODevice::WriteOnly))
            return fileWriteFailure(name_, file_->errorString());
        return {};
    }

    void write(std::string_view piece) {
        if (toFile_)
            file_->write(piece.data(), static_cast<qint64>(piece.size()));
        else
            print(stdout, piece);
    }

    // The byte order mark tells a spreadsheet the file is UTF-8; a terminal would show it.
    bool wantsByteOrderMark() const { return toFile_ || isatty(STDOUT_FILENO) == 0; }

    // Why the file could not be finished; empty when it was (or is standard output). Unless
    // committed, the unfinished file is discarded.
    QString commit() {
        if (toFile_ && !commitWholeFile(*file_))
            return fileWriteFailure(name_, file_->errorString());
        return {};
    }

private:
    bool toFile_;
    QString name_;
    std::unique_ptr<QFileDevice> file_;
};

// A row's sheet in the estate: the row's own project columns first, then the options; the label
// names the building.
CalculationSheet rowSheet(const BatchRow& row, const ProjectInfo& estateProject,
                          std::string_view date) {
    ProjectInfo project = estateProject;
    for (const ProjectField& field : projectFields)
        if (row.project && !(row.project->*field.member).empty())
            project.*field.member = row.project->*field.member;
    if (!row.label.empty()) project.building = row.label;
    const ShownCalculation& shown = *row.outcome->window->shownCalculation();
    return buildCalculationSheet(shown.inputs, shown.buildingClass, shown.result, date, project);
}

// The estate's pass over a row: its summary line and sheet are counted.
void countRow(EstatePdf& estate, const BatchRow& row, const ProjectInfo& project,
              std::string_view date) {
    const BuildingOutcome* outcome = row.outcome;
    if (!outcome) return estate.count(estateLine(row.label, "", row.refusal->message), nullptr);
    const std::string& users = outcome->window->state(control::actualUsers).text;
    if (!outcome->calculated)
        return estate.count(estateLine(row.label, users, outcome->message), nullptr);
    const ShownCalculation& shown = *outcome->window->shownCalculation();
    const CalculationSheet sheet = rowSheet(row, project, date);
    estate.count(estateLine(row.label, shown.inputs, shown.result), &sheet);
}

int fail(std::string_view message) {
    printLine(stderr, message);
    return failed;
}

}  // namespace

int runBatchTask(const Arguments& arguments) {
    const std::string inputPath = arguments.value(a::batch).value_or("-");
    const std::optional<std::string> pdfPath = arguments.value(a::pdf);
    BatchInput input;
    // The estate's PDF reads the batch twice; standard input can be read only once.
    if (const std::string failure = input.open(inputPath, pdfPath.has_value()); !failure.empty())
        return fail(failure);

    const ProjectInfo project = readProject(arguments);
    const std::string date = dateText(std::time(nullptr));
    std::unique_ptr<EstatePdf> estate;
    if (pdfPath) {
        estate = std::make_unique<EstatePdf>(fromUtf8(*pdfPath), project, date);
        if (!estate->failure().isEmpty()) return fail(estate->failure().toStdString());
    }

    BatchOutput output(arguments.value(a::output).value_or("-"));
    if (const QString failure = output.open(); !failure.isEmpty())
        return fail(failure.toStdString());
    const std::function<void(std::string_view)> write = [&output](std::string_view piece) {
        output.write(piece);
    };
    const std::function<void(std::string_view)> report = [](std::string_view line) {
        printLine(stderr, line);
    };
    BatchOptions options;
    options.format = arguments.value(a::format) == "json" ? BatchFormat::json : BatchFormat::csv;
    if (const auto lang = arguments.value(a::lang))
        options.language = *lang == "zh" ? Language::chinese : Language::english;
    options.byteOrderMark = output.wantsByteOrderMark();
    if (estate)
        options.eachRow = [&](const BatchRow& row) { countRow(*estate, row, project, date); };
    const BatchCounts counts = runBatch(input.stream(), options, write, report);
    if (input.stream().bad()) return fail(concat({"读取文件“", inputPath, "”时出错"}));
    if (counts.headerRefused) return failed;

    if (estate) {
        estate->startSheets();
        input.rewind();
        BatchOptions sheets = options;
        sheets.eachRow = [&](const BatchRow& row) {
            if (row.outcome && row.outcome->calculated)
                estate->addSheet(rowSheet(row, project, date));
        };
        const std::function<void(std::string_view)> ignore = [](std::string_view) {};
        runBatch(input.stream(), sheets, ignore, ignore);
        if (const QString failure = estate->finish(); !failure.isEmpty())
            return fail(failure.toStdString());
    }
    if (const QString failure = output.commit(); !failure.isEmpty())
        return fail(failure.toStdString());
    return counts.badRows > 0 || counts.notices > 0 ? failed : done;
}

}  // namespace tarnvik
