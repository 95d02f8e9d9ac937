#include "cli/command_line.h"

#include "cli/arguments.h"
#include "batch/batch_rows.h"
#include "cli/batch_run.h"
#include "cli/console.h"
#include "cli/usage.h"
#include "document/application_setup.h"
#include "document/calculation_file_io.h"
#include "document/qt_text.h"
#include "document/sheet_pdf.h"
#include "engine/concat.h"
#include "model/calculation_file.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

namespace a = argumentName;

int usage(const Refusal& refusal) {
    printLine(stderr, refusal.message);
    printLine(stderr, "用法见 tarnvik --help");
    return usageError;
}

int runSheet(const Arguments& arguments) {
    // A calculation file gives the building and the project, read as strictly as the options
    // beside it, which override it.
    Building building;
    ProjectInfo project;
    if (arguments.calculationFile) {
        auto read = readCalculationFileAt(fromUtf8(*arguments.calculationFile), Reading::strict);
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
            printLine(stderr, cannotOpenNotice(*refusal));
            return failed;
        }
        auto& saved = std::get<SavedCalculation>(read);
        building = std::move(saved.building);
        project = saved.project.value_or(ProjectInfo{});
    }
    if (const auto refusal = readBuilding(arguments, building)) return usage(*refusal);
    const bool json = arguments.value(a::format) == "json";
    // "--pdf -": standard output is the PDF's alone.
    const bool pdfToStandardOutput = arguments.value(a::pdf) == "-";
    BuildingReplay replay;
    replay.setProject(readProject(arguments, std::move(project)));
    const BuildingOutcome outcome = replay.replay(building);
    if (json && !pdfToStandardOutput) {
        const BuildingOption* concerned = optionOfControl(outcome.control);
        printLine(stdout, outcomeJson(outcome, std::nullopt,
                                      concerned && !outcome.calculated ? concerned->name : ""));
    }
    if (!outcome.calculated) {
        printLine(stderr, outcome.message);
        return failed;
    }
    const CalculationSheet sheet = *shownSheet(*outcome.window);
    if (!json && !pdfToStandardOutput) print(stdout, renderSheetText(sheet));
    if (const auto pdf = arguments.value(a::pdf)) {
        const QString error = writeSheetPdf(sheet, fromUtf8(*pdf));
        if (!error.isEmpty()) {
            printLine(stderr, error.toStdString());
            return failed;
        }
    }
    return done;
}

// Qt's own messages (a missing runtime folder, a platform plugin's warnings) are not the
// program's: the command line's stderr holds only what the program says.
void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

int runTask(Task task, const Arguments& arguments, int argc, char* argv[]) {
    switch (task) {
        case Task::help:
            print(stdout, helpText(BuildingReplay().startWindow(), arguments.isSet(a::helpAll)));
            return done;
        case Task::version:
            printLine(stdout, concat({applicationName, " ", TARNVIK_VERSION}));
            return done;
        case Task::sheet:
        case Task::batch:
            break;
    }
    // A PDF needs fonts, hence a GUI application; it needs no display.
    const bool pdf = arguments.isSet(a::pdf);
    if (pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application =
        pdf ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    setApplicationIdentity();
    installChineseQtTranslations(*application);
    return task == Task::sheet ? runSheet(arguments) : runBatchTask(arguments);
}

}  // namespace

bool wantsCommandLine(int argc, char* argv[]) {
    // A building list alone is answered with the --batch that was meant, not opened in the window.
    return argc > 2 || (argc == 2 && (argv[1][0] == '-' || namesBuildingList(argv[1])));
}

int runCommandLine(int argc, char* argv[]) {
    qInstallMessageHandler(dropQtMessage);
    const std::vector<std::string> given(argv + 1, argv + argc);
    const ParsedArguments parsed = parseArguments(given);
    if (parsed.refusal) return usage(*parsed.refusal);
    const auto task = usageOf(parsed.arguments);
    if (const auto* refusal = std::get_if<Refusal>(&task)) return usage(*refusal);
    const int status = runTask(std::get<Task>(task), parsed.arguments, argc, argv);
    // A full disk or a closed pipe must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printLine(stderr, refusal::unwritableOutput.text);
        return failed;
    }
    return status;
}

}  // namespace tarnvik
