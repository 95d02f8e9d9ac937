/*
 * Runs the program without its window: parses the arguments, refuses combinations that do not go
 * together, and then either calculates one building's sheet or runs a batch table.
 * `wantsCommandLine` decides whether `main` comes here at all. `runCommandLine` then parses and
 * checks the arguments before any Qt application exists, creates one (a GUI one only when a PDF is
 * asked for), and hands over to `runSheet` or `runBatchFile`. For a batch with a PDF, `EstatePdf`
 * is fed by two passes over the same input. The exit status is 0, 1 or 2, and stdout is flushed
 * and checked last so that a failed write still ends as a failure.
 */
#include "command_line.h"

#include "application_identity.h"
#include "arguments.h"
#include "batch.h"
#include "building_options.h"
#include "calculation_file_io.h"
#include "calculation_sheet.h"
#include "concat.h"
#include "controls.h"
#include "errors.h"
#include "outcome_format.h"
#include "sheet_output.h"
#include "utf8_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tarnvik {
namespace {

// Status 2 is only for arguments refused before anything is read; every failure of reading,
// calculating or writing returns 1.
enum ExitStatus { done = 0, failed = 1, usageError = 2 };

namespace a = argumentName;

// Writes the bytes as they are, with no formatting and no line ending; write errors here are not
// checked, and the final flush in `runCommandLine` catches them.
void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printLine(std::FILE* stream, std::string_view text) {
    print(stream, text);
    print(stream, "\n");
}

// Every refusal of the arguments ends here, on stderr, with status 2.
int usage(const Refusal& refusal) {
    printLine(stderr, refusal.message);
    printLine(stderr, "用法见 tarnvik --help");
    return usageError;
}

// The message is the shared conflicting-options text, then "：", then the detail, all under the one
// conflicting-options code.
Refusal conflict(std::string_view detail) {
    return {std::string(refusal::conflictingOptions.code),
            concat({refusal::conflictingOptions.text, "：", detail})};
}

// A value of --format or --lang that is not one of those listed.
std::optional<Refusal> checkChoice(const Arguments& arguments, std::string_view name,
                                   std::initializer_list<std::string_view> accepted) {
    // An option that is absent is accepted; only a value given and matching none of the accepted
    // ones is refused.
    const std::optional<std::string> value = arguments.value(name);
    if (!value) return std::nullopt;
    std::string listed;
    for (std::string_view each : accepted) {
        if (*value == each) return std::nullopt;
        // The list grows as values are compared, and it is used only when no value matched. For
        // example, `--format xml` against {"text", "json"} ends with "text、json" in the message
        // and the code "format" followed by the invalid suffix.
        listed += concat({listed.empty() ? "" : "、", each});
    }
    return Refusal{concat({name, refusal::invalidSuffix}),
                   concat({"--", name, "：无效的值“", *value, "”，可选：", listed})};
}

// Why a file cannot be read, in the user's language.
std::string readFailure(const std::string& path, int error) {
    // Three common errors get a reason written here; any other error number falls back to
    // `strerror`'s text.
    std::string_view reason;
    switch (error) {
        case ENOENT:
            reason = "文件不存在";
            break;
        case EACCES:
            reason = "没有读取权限";
            break;
        case EISDIR:
            reason = "这是一个文件夹";
            break;
        default:
            reason = std::strerror(error);
    }
    return concat({refusal::unreadableFile.text, "“", path, "”：", reason});
}

// The order matters: the calculation file is read first and the options are applied over it, so an
// option given on the command line overrides the file. A fault in the file returns 1, and a fault
// in the options returns 2.
int runSheet(const Arguments& arguments) {
    // A calculation file gives the building and the project; the options beside it override.
    Building building;
    ProjectInfo project;
    if (arguments.calculationFile) {
        auto read = readCalculationFileAt(fromUtf8(*arguments.calculationFile));
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
            printLine(stderr, cannotOpenNotice(*refusal));
            return failed;
        }
        auto& saved = std::get<SavedCalculation>(read);
        // A file that reads correctly can still be refused here, before any option is applied to
        // its building.
        if (const auto refusal = readTypedAsNumbers(saved.building)) {
            printLine(stderr, cannotOpenNotice(*refusal));
            return failed;
        }
        building = std::move(saved.building);
        // A file without project information starts from an empty project; `readProject` then lays
        // the project options over it.
        project = saved.project.value_or(ProjectInfo{});
    }
    if (const auto refusal = readBuilding(arguments, building)) return usage(*refusal);
    // An absent `--format` compares unequal, so text is the default.
    const bool json = arguments.value(a::format) == "json";
    BuildingReplay replay;
    replay.setProject(readProject(arguments, std::move(project)));
    const BuildingOutcome outcome = replay.replay(building);
    // In JSON the outcome is printed even when it was not calculated, and it names the option
    // concerned only in that case; the message still goes to stderr and the status is still 1.
    if (json) {
        const BuildingOption* concerned = optionOfControl(outcome.control);
        printLine(stdout, outcomeJson(outcome, std::nullopt,
                                      concerned && !outcome.calculated ? concerned->name : ""));
    }
    if (!outcome.calculated) {
        printLine(stderr, outcome.message);
        return failed;
    }
    // This is reached only for a calculated outcome, whose window is expected to hold a sheet
    // dated today.
    const CalculationSheet sheet = *outcome.window->shownSheet(todayText());
    if (!json) print(stdout, renderSheetText(sheet));
    // The PDF is written whichever format went to stdout.
    if (const auto pdf = arguments.value(a::pdf)) {
        const QString error = writeSheetPdf(sheet, fromUtf8(*pdf));
        if (!error.isEmpty()) {
            printLine(stderr, error.toStdString());
            return failed;
        }
    }
    return done;
}

// Opens a batch file; the reason, in the user's language, when it cannot be read.
std::optional<std::string> openInput(const std::string& path, std::ifstream& file) {
    // The folder test comes before the open, so that a folder is reported as a folder whatever the
    // open itself does.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return readFailure(path, EISDIR);
    // `errno` is cleared so that a stale value is not reported; a failed open that sets none is
    // reported as a missing file.
    errno = 0;
    file.open(path, std::ios::binary);
    if (!file) return readFailure(path, errno ? errno : ENOENT);
    return std::nullopt;
}

// An estate's PDF: the summary of every building first, then the sheet of each building that was
// calculated, from a new page, the pages numbered through. The batch is read twice: once to count
// the pages while the summary is gathered, once to lay the sheets out; only the summary's lines
// are held in between.
class EstatePdf {
public:
    // The book is opened at once, and the caller checks `failure()` before using it. The date is
    // taken once, so the summary and every sheet carry the same date.
    EstatePdf(const QString& path, ProjectInfo project)
        : book_(path, fromUtf8(sheetText::estateTitle)),
          project_(std::move(project)),
          date_(todayText()) {}

    const QString& failure() const { return book_.failure(); }

    // This is the first pass, called once for each row. A row refused before calculation gives its
    // label and refusal; an uncalculated row gives its users and its message; a calculated row
    // gives its inputs and result, and its sheet's pages are counted.
    void count(const BatchRow& row) {
        const BuildingOutcome* outcome = row.outcome;
        if (!outcome) {
            summary_.push_back(estateLine(row.label, "", row.refusal->message));
            return;
        }
        const std::string users = outcome->window->state(control::actualUsers).text;
        if (!outcome->calculated) {
            summary_.push_back(estateLine(row.label, users, outcome->message));
            return;
        }
        const ShownCalculation& shown = *outcome->window->shownCalculation();
        summary_.push_back(estateLine(row.label, shown.inputs, shown.result));
        // The sheets' pages are summed here, so the total is known before the summary, which is
        // laid out first, is numbered.
        sheetPages_ += book_.pages().pageCount(sheetHtml(row));
    }

    // This must come after every `count` and before any `addSheet`. For example, a two-page
    // summary followed by sheets of 1, 2 and 1 pages gives a total of 6. The summary's lines are
    // then dropped.
    void startSheets() {
        const std::string summary = renderEstateSummaryHtml(summary_, project_, date_);
        book_.pages().setTotal(book_.pages().pageCount(summary) + sheetPages_);
        book_.pages().add(summary);
        summary_.clear();
    }

    // This is the second pass. It keeps the same rule as `count`, so the sheets added are exactly
    // the ones whose pages were counted.
    void addSheet(const BatchRow& row) {
        if (row.outcome && row.outcome->calculated) book_.pages().add(sheetHtml(row));
    }

    QString finish() { return book_.finish(); }

private:
    // A project field from the row wins only when it is not empty. For example, a `--project` of A
    // with a row column of B gives B, while an empty cell keeps A. A label replaces the building's
    // name.
    std::string sheetHtml(const BatchRow& row) const {
        // The row's own columns first, then the options; the label names the building.
        ProjectInfo project = project_;
        for (const ProjectField& field : projectFields)
            if (row.project && !(row.project->*field.member).empty())
                project.*field.member = row.project->*field.member;
        if (!row.label.empty()) project.building = row.label;
        const ShownCalculation& shown = *row.outcome->window->shownCalculation();
        return renderSheetHtml(
            buildCalculationSheet(shown.inputs, shown.buildingClass, shown.result, date_, project));
    }

    PdfBook book_;
    ProjectInfo project_;
    std::string date_;
    std::vector<EstateLine> summary_;
    int sheetPages_ = 0;
};

int runBatchFile(const Arguments& arguments) {
    // An absent `--batch` value, or "-", reads standard input.
    const std::string inputPath = arguments.value(a::batch).value_or("-");
    const bool fromStandardInput = inputPath == "-";
    const std::optional<std::string> pdfPath = arguments.value(a::pdf);
    std::ifstream file;
    std::istringstream standardInput;
    if (!fromStandardInput) {
        if (const auto failure = openInput(inputPath, file)) {
            printLine(stderr, *failure);
            return failed;
        }
    } else if (pdfPath) {
        // The estate's PDF reads the batch twice; standard input can be read only once.
        standardInput.str(std::string(std::istreambuf_iterator<char>(std::cin), {}));
    }
    // The stream read is the file, or the buffered copy of standard input when there is a PDF, or
    // otherwise standard input itself.
    std::istream& input = !fromStandardInput ? static_cast<std::istream&>(file)
                          : pdfPath          ? static_cast<std::istream&>(standardInput)
                                             : std::cin;
    std::unique_ptr<EstatePdf> estate;
    if (pdfPath) {
        estate = std::make_unique<EstatePdf>(fromUtf8(*pdfPath), readProject(arguments));
        if (!estate->failure().isEmpty()) {
            printLine(stderr, estate->failure().toStdString());
            return failed;
        }
    }

    // Output to a file goes through `wholeFile` and is kept only by `commitWholeFile` at the end,
    // so any early return leaves no partial file.
    const std::string outputPath = arguments.value(a::output).value_or("-");
    const bool toFile = outputPath != "-";
    const QString outputName = fromUtf8(outputPath);
    const std::unique_ptr<QFileDevice> output = wholeFile(outputName);
    if (toFile && !output->open(QIODevice::WriteOnly)) {
        printLine(stderr, fileWriteFailure(outputName, output->errorString()).toStdString());
        return failed;
    }
    const std::function<void(std::string_view)> write = [&](std::string_view piece) {
        if (toFile)
            output->write(piece.data(), static_cast<qint64>(piece.size()));
        else
            print(stdout, piece);
    };
    const std::function<void(std::string_view)> report = [](std::string_view line) {
        printLine(stderr, line);
    };
    BatchOptions options;
    // `checkCombination` has already limited `--lang` to zh or en. When `--lang` is absent, no
    // language is set here and the batch chooses it from the header.
    options.format = arguments.value(a::format) == "json" ? BatchFormat::json : BatchFormat::csv;
    if (const auto lang = arguments.value(a::lang))
        options.language = *lang == "zh" ? Language::chinese : Language::english;
    // The byte order mark tells a spreadsheet the file is UTF-8; a terminal would show it.
    options.byteOrderMark = toFile || isatty(STDOUT_FILENO) == 0;
    // During the first pass each row is also counted toward the estate's PDF.
    if (estate) options.eachRow = [&estate](const BatchRow& row) { estate->count(row); };
    BatchCounts counts;
    try {
        counts = runBatch(input, options, write, report);
    } catch (const std::runtime_error&) {  // the system's iconv cannot decode GB18030
        printLine(stderr, refusal::noGb18030.text);
        return failed;
    }
    // A read error is checked after the run, because `runBatch` itself carries on to the end of
    // the stream.
    if (input.bad()) {
        printLine(stderr, concat({"读取文件“", inputPath, "”时出错"}));
        return failed;  // the output file, unfinished, is discarded with `output`
    }
    // A refused header ends the run before the PDF's second pass and before the output is
    // committed.
    if (counts.headerRefused) return failed;
    if (estate) {
        estate->startSheets();
        // The flags left by reading to the end are cleared, or `seekg` would not move back to the
        // start.
        input.clear();
        input.seekg(0);
        // The second pass repeats the first with the same options, so it sees the same rows; its
        // output, its messages and its counts are discarded, so nothing is written or reported
        // twice.
        BatchOptions sheets = options;
        sheets.eachRow = [&estate](const BatchRow& row) { estate->addSheet(row); };
        const std::function<void(std::string_view)> ignore = [](std::string_view) {};
        runBatch(input, sheets, ignore, ignore);
        if (const QString failure = estate->finish(); !failure.isEmpty()) {
            printLine(stderr, failure.toStdString());
            return failed;
        }
    }
    if (toFile && !commitWholeFile(*output)) {
        printLine(stderr, fileWriteFailure(outputName, output->errorString()).toStdString());
        return failed;
    }
    // Output is written even when some rows were refused or gave notices, but the status still
    // says 1.
    return counts.badRows > 0 || counts.notices > 0 ? failed : done;
}

// Checks the options that go together before anything is read or written.
std::optional<Refusal> checkCombination(const Arguments& arguments) {
    const bool sheet = arguments.isSet(a::sheet);
    const bool batch = arguments.isSet(a::batch);
    if (arguments.calculationFile && !sheet)
        return conflict(concat({"计算文件仅用于 --sheet：tarnvik --sheet ",
                                *arguments.calculationFile, "；不带其他参数时在窗口中打开"}));
    if (sheet == batch)
        return conflict(sheet ? "--sheet 与 --batch 只能给出其一" : "请给出 --sheet 或 --batch");
    if (sheet) {
        for (std::string_view batchOnly : {a::output, a::lang})
            if (arguments.isSet(batchOnly))
                return conflict(concat({"--", batchOnly, " 仅用于 --batch"}));
        return checkChoice(arguments, a::format, {"text", "json"});
    }
    if (hasProjectOption(arguments) && !arguments.isSet(a::pdf))
        return conflict("工程信息选项（--project 等）仅用于计算书：--sheet，或 --batch 与 --pdf");
    // An option that sets a building field must come from the table's columns in a batch.
    for (const auto& [spec, value] : arguments.given)
        if (!spec->building.empty())
            return conflict(
                concat({"--", spec->name, " 不能与 --batch 同用：请写在 CSV 文件的列中"}));
    if (auto refusal = checkChoice(arguments, a::format, {"csv", "json"})) return refusal;
    return checkChoice(arguments, a::lang, {"zh", "en"});
}

// Qt's own messages (a missing runtime folder, a platform plugin's warnings) are not the
// program's: the command line's stderr holds only what the program says.
void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

// No arguments, or a single argument that names a calculation file, opens the window; `tarnvik
// --help` (two arguments, the second starting with "-") stays on the command line.
bool wantsCommandLine(int argc, char* argv[]) {
    return argc > 2 || (argc == 2 && (argv[1][0] == '-' || !namesCalculationFile(argv[1])));
}

int runCommandLine(int argc, char* argv[]) {
    // The handler is installed first, so nothing Qt reports, even during the parse, reaches
    // stderr.
    qInstallMessageHandler(dropQtMessage);
    const std::vector<std::string> given(argv + 1, argv + argc);
    const ParsedArguments parsed = parseArguments(given);
    if (parsed.refusal) return usage(*parsed.refusal);
    const Arguments& arguments = parsed.arguments;

    int status = done;
    if (arguments.isSet(a::help) || arguments.isSet(a::helpAll)) {
        // The help is built from a fresh window's starting state; `--help-all` chooses the full
        // text.
        print(stdout, helpText(BuildingReplay().startWindow(), arguments.isSet(a::helpAll)));
    } else if (arguments.isSet(a::version)) {
        printLine(stdout, concat({applicationName, " ", TARNVIK_VERSION}));
    } else if (const auto refusal = checkCombination(arguments)) {
        return usage(*refusal);
    } else {
        // A PDF needs fonts, hence a GUI application; it needs no display.
        const bool pdf = arguments.isSet(a::pdf);
        // The offscreen platform is used only when the user has not chosen a platform.
        if (pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application is created only after the checks, so refused arguments never start Qt;
        // it lives until the run returns.
        std::unique_ptr<QCoreApplication> application =
            pdf ? std::make_unique<QGuiApplication>(argc, argv)
                : std::make_unique<QCoreApplication>(argc, argv);
        setApplicationIdentity();
        installChineseQtTranslations(*application);
        status = arguments.isSet(a::sheet) ? runSheet(arguments) : runBatchFile(arguments);
    }
    // A full disk or a closed pipe must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printLine(stderr, refusal::unwritableOutput.text);
        return failed;
    }
    return status;
}

}  // namespace tarnvik
