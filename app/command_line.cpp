#include "command_line.h"

#include "application_identity.h"
#include "batch.h"
#include "building_class.h"
#include "building_options.h"
#include "calculation_sheet.h"
#include "numeric_text.h"
#include "outcome_format.h"
#include "sheet_output.h"
#include "utf8_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace tarnvik {
namespace {

enum ExitStatus { done = 0, failed = 1, usageError = 2 };

void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printLine(std::FILE* stream, const QString& text) {
    print(stream, text.toStdString());
    print(stream, "\n");
}

int usage(const QString& message) {
    printLine(stderr, message);
    printLine(stderr, QStringLiteral("用法见 tarnvik --help"));
    return usageError;
}

QString numberText(double value) { return QString::fromStdString(numberToText(value)); }

// The building options' help, from the engine's own names and start-up values.
QString classHelp() {
    const int defaultIndex = BuildingOptions{}.buildingClassIndex;
    QStringList classes;
    for (std::size_t i = 0; i < buildingClassNames.size(); ++i)
        classes << numberText(static_cast<double>(i + 1)) + QLatin1Char(' ') +
                       fromUtf8(buildingClassNames[i]) +
                       (static_cast<int>(i) == defaultIndex ? QStringLiteral("（默认）")
                                                            : QString());
    return QStringLiteral("建筑类型：") + classes.join(QStringLiteral("，"));
}
QString totalHelp() {
    return QStringLiteral("设计总人数（默认 %1；%2 及以上不予计算）")
        .arg(fromUtf8(BuildingOptions{}.totalPersonsText), numberText(totalPersonsLimit));
}
QString quotaHelp() {
    return QStringLiteral("污水定额（默认 %1）").arg(fromUtf8(BuildingOptions{}.sewageQuotaText));
}
QString hoursHelp() {
    return QStringLiteral("水力停留时间，小时（默认 %1）")
        .arg(numberText(BuildingOptions{}.design.retentionHours));
}
QString daysHelp() {
    return QStringLiteral("清掏周期，天（默认 %1）")
        .arg(numberText(BuildingOptions{}.design.cleaningDays));
}

// The building options, each standing for a control of the window.
struct BuildingOption {
    const char* name;
    const char* valueName;  // nullptr: a switch
    QString (*description)();
    std::string_view option;  // the option it sets
    std::string_view value;   // what a switch sets it to
};

const BuildingOption buildingOptions[] = {
    {"class", "1..4", classHelp, optionName::buildingClass, {}},
    {"total", "N", totalHelp, optionName::total, {}},
    {"quota", "L/d", quotaHelp, optionName::quota, {}},
    {"users",
     "N",
     [] { return QStringLiteral("实际使用人数（默认由建筑类型和设计总人数导出）"); },
     optionName::users,
     {}},
    {"hours", "12|24|36", hoursHelp, optionName::hours, {}},
    {"days", "90|180|360", daysHelp, optionName::days, {}},
    {"toilet-only", nullptr, [] { return QStringLiteral("粪便单排（默认污废合流）"); },
     optionName::discharge, "toilet-only"},
    {"structure",
     "brick|concrete-high|concrete-low",
     [] { return QStringLiteral("结构：砖砌、混凝土高孔位、混凝土低孔位（默认砖砌）"); },
     optionName::structure,
     {}},
    {"no-cover", nullptr, [] { return QStringLiteral("无覆土"); }, optionName::cover, "no"},
    {"no-vehicle", nullptr, [] { return QStringLiteral("不过汽车"); }, optionName::vehicle, "no"},
    {"no-groundwater", nullptr, [] { return QStringLiteral("无地下水"); }, optionName::groundwater,
     "no"},
};

QCommandLineOption valueOption(const char* name, const char* valueName, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description),
                              QString::fromUtf8(valueName));
}

int runSheet(const QCommandLineParser& parser, bool json) {
    BuildingOptions options;
    for (const BuildingOption& option : buildingOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name)) continue;
        const std::string value =
            option.valueName ? parser.value(name).toStdString() : std::string(option.value);
        if (const auto error = setBuildingOption(options, option.option, value))
            return usage(QString::fromStdString(*error));
    }
    const BuildingOutcome outcome = evaluateBuilding(options);
    if (json) print(stdout, outcomeJson(outcome, std::nullopt) + "\n");
    if (const auto* notice = std::get_if<BuildingNotice>(&outcome.outcome)) {
        print(stderr, std::string(notice->message) + "\n");
        return failed;
    }
    const auto& result = std::get<CalculationResult>(outcome.outcome);
    const CalculationSheet sheet = buildCalculationSheet(
        outcome.inputs, buildingClassNames[static_cast<std::size_t>(options.buildingClassIndex)],
        result, todayText());
    if (!json) print(stdout, renderSheetText(sheet));
    if (parser.isSet(QStringLiteral("pdf"))) {
        const QString error = writeSheetPdf(sheet, parser.value(QStringLiteral("pdf")));
        if (!error.isEmpty()) {
            printLine(stderr, error);
            return failed;
        }
    }
    return done;
}

int runBatchFile(const QCommandLineParser& parser, BatchFormat format) {
    const QString inputPath = parser.value(QStringLiteral("batch"));
    std::ifstream input(QFile::encodeName(inputPath).toStdString(), std::ios::binary);
    if (!input) {
        printLine(stderr, QStringLiteral("无法读取文件“%1”").arg(inputPath));
        return failed;
    }
    const bool toFile = parser.isSet(QStringLiteral("output"));
    const QString outputPath = parser.value(QStringLiteral("output"));
    const std::unique_ptr<QFileDevice> output = wholeFile(outputPath);
    if (toFile && !output->open(QIODevice::WriteOnly)) {
        printLine(stderr, fileWriteFailure(outputPath, output->errorString()));
        return failed;
    }
    const std::function<void(std::string_view)> write = [&](std::string_view piece) {
        if (toFile)
            output->write(piece.data(), static_cast<qint64>(piece.size()));
        else
            print(stdout, piece);
    };
    const std::function<void(std::string_view)> report = [](std::string_view line) {
        print(stderr, std::string(line) + "\n");
    };
    BatchCounts counts;
    try {
        counts = runBatch(input, format, write, report);
    } catch (const std::runtime_error&) {  // the system's iconv cannot decode GB18030
        printLine(stderr, QStringLiteral("本系统不支持GB18030编码转换，无法读取批量文件"));
        return failed;
    }
    if (input.bad()) {
        printLine(stderr, QStringLiteral("读取文件“%1”时出错").arg(inputPath));
        return failed;  // the output file, unfinished, is discarded with `output`
    }
    if (counts.headerRefused) return failed;
    if (toFile && !commitWholeFile(*output)) {
        printLine(stderr, fileWriteFailure(outputPath, output->errorString()));
        return failed;
    }
    return counts.badRows > 0 || counts.notices > 0 ? failed : done;
}

int parseAndRun(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("建筑化粪池有效容积计算及标准池选型。不带选项时打开窗口；"
                       "--sheet 计算一栋建筑并输出计算书，--batch 逐行计算 CSV 文件中的建筑。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("sheet"), QStringLiteral("计算一栋建筑，输出计算书")});
    parser.addOption(
        valueOption("format", "text|json|csv",
                    "输出格式：--sheet 为 text（默认）或 json，--batch 为 csv（默认）或 json"));
    parser.addOption(valueOption("pdf", "FILE", "同时把计算书写成 PDF 文件（仅用于 --sheet）"));
    parser.addOption(valueOption("batch", "FILE", "逐行计算 CSV 文件（UTF-8 或 GB18030）中的建筑"));
    parser.addOption(valueOption("output", "FILE", "把 --batch 的结果写入文件（默认标准输出）"));
    for (const BuildingOption& option : buildingOptions) {
        if (option.valueName)
            parser.addOption({QString::fromLatin1(option.name), option.description(),
                              QString::fromLatin1(option.valueName)});
        else
            parser.addOption({QString::fromLatin1(option.name), option.description()});
    }

    if (!parser.parse(arguments)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText().toStdString());
        return done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printLine(stdout, QCoreApplication::applicationName() + QLatin1Char(' ') +
                              QCoreApplication::applicationVersion());
        return done;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("多余的参数：%1")
                         .arg(parser.positionalArguments().join(QLatin1Char(' '))));

    const bool sheet = parser.isSet(QStringLiteral("sheet"));
    const bool batch = parser.isSet(QStringLiteral("batch"));
    if (sheet == batch) return usage(QStringLiteral("请给出 --sheet 或 --batch 之一"));
    const QString format = parser.value(QStringLiteral("format"));
    if (sheet) {
        if (parser.isSet(QStringLiteral("output")))
            return usage(QStringLiteral("--output 仅用于 --batch"));
        if (!format.isEmpty() && format != QLatin1String("text") && format != QLatin1String("json"))
            return usage(QStringLiteral("--sheet 的 --format 只能是 text 或 json：%1").arg(format));
        return runSheet(parser, format == QLatin1String("json"));
    }
    if (parser.isSet(QStringLiteral("pdf"))) return usage(QStringLiteral("--pdf 仅用于 --sheet"));
    for (const BuildingOption& option : buildingOptions)
        if (parser.isSet(QString::fromLatin1(option.name)))
            return usage(QStringLiteral("--%1 不能与 --batch 同用：请写在 CSV 文件的列中")
                             .arg(QString::fromLatin1(option.name)));
    if (!format.isEmpty() && format != QLatin1String("csv") && format != QLatin1String("json"))
        return usage(QStringLiteral("--batch 的 --format 只能是 csv 或 json：%1").arg(format));
    return runBatchFile(parser,
                        format == QLatin1String("json") ? BatchFormat::json : BatchFormat::csv);
}

bool asksForPdf(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--pdf")) return true;
    return false;
}

}  // namespace

bool wantsCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.starts_with("--") || argument == "-h" || argument == "-v" || argument == "-?")
            return true;
    }
    return false;
}

int runCommandLine(int argc, char* argv[]) {
    // A PDF needs fonts, hence a GUI application; without a display it runs off screen.
    const bool pdf = asksForPdf(argc, argv);
    if (pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        pdf ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    setApplicationIdentity();
    installChineseQtTranslations(*application);
    const int status = parseAndRun(QCoreApplication::arguments());
    // A full disk or a closed pipe must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printLine(stderr, QStringLiteral("无法写入标准输出"));
        return failed;
    }
    return status;
}

}  // namespace tarnvik
