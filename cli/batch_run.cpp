/*
 * Runs the batch command. It opens the input, which may be a CSV file, a workbook, or standard
 * input holding either, then opens the output and drives runBatch once, or twice when a PDF of the
 * estate is asked for. BatchInput decides how the input is read and can rewind it for the second
 * pass. Output goes to one of two places: BatchOutput writes CSV or JSON to standard output or to
 * a file kept only if commit succeeds, while a WorkbookWriter takes the rows instead when a
 * workbook is written. The first pass writes the output and counts each row and tank into the
 * EstatePdf. The second pass discards output and reports and only adds the sheets.
 */
#include "cli/batch_run.h"

#include "batch/batch.h"
#include "batch/csv_table.h"
#include "batch/estate.h"
#include "cli/console.h"
#include "cli/usage.h"
#include "cli/workbook_reader.h"
#include "cli/workbook_writer.h"
#include "document/estate_pdf.h"
#include "document/qt_text.h"
#include "document/whole_file.h"
#include "engine/concat.h"
#include "model/calendar.h"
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

// Standard input after the bytes already taken from it to see what it holds.
class PrefixedInput final : public std::streambuf {
public:
    // The get area starts over the prefix, so the bytes already taken come back first. underflow
    // turns to the wrapped buffer only when they run out.
    PrefixedInput(std::string prefix, std::streambuf& rest)
        : prefix_(std::move(prefix)), rest_(rest) {
        setg(prefix_.data(), prefix_.data(), prefix_.data() + prefix_.size());
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // Reads up to 64 KiB of the rest into chunk_ at a time; zero or fewer bytes ends the
        // stream.
        const std::streamsize got = rest_.sgetn(chunk_, sizeof chunk_);
        if (got <= 0) return traits_type::eof();
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string prefix_;
    std::streambuf& rest_;
    char chunk_[65536];
};

// The reading pass's input: a CSV file, a workbook, or standard input holding either. A CSV from
// standard input is held whole when it must be read twice; a workbook from standard input is kept
// in a temporary file, as its readers need a file.
class BatchInput {
public:
    ~BatchInput() {
        // spooled_ is set only by spool, so only a workbook copied from standard input is deleted
        // here.
        if (!spooled_.empty()) std::remove(spooled_.c_str());
    }

    // Why the input cannot be read, in the user's language; empty when it can.
    std::string open(const std::string& path, bool readTwice,
                     const std::optional<std::string>& worksheet) {
        worksheet_ = worksheet;
        std::string filePath = path;
        if (path == "-") {
            // The first eight bytes, or fewer if the input is shorter, are taken to test whether a
            // workbook is arriving.
            char first[8];
            std::cin.read(first, sizeof first);
            std::string prefix(first, static_cast<std::size_t>(std::cin.gcount()));
            if (startsLikeWorkbook(prefix)) {
                if (std::string failure = spool(prefix); !failure.empty()) return failure;
                filePath = spooled_;
            } else {
                // A short read sets eof and fail on std::cin; clearing them lets the rest be read
                // or wrapped.
                std::cin.clear();
                if (readTwice) {
                    // For two passes all of standard input is held in memory, since a pipe cannot
                    // be sought back to its start.
                    held_.str(prefix + std::string(std::istreambuf_iterator<char>(std::cin), {}));
                    stream_ = &held_;
                } else {
                    // For one pass the prefix is put back in front of the rest without holding the
                    // whole input.
                    prefixed_ = std::make_unique<PrefixedInput>(std::move(prefix), *std::cin.rdbuf());
                    prefixedStream_ = std::make_unique<std::istream>(prefixed_.get());
                    stream_ = prefixedStream_.get();
                }
            }
        } else {
            std::error_code ignored;
            if (std::filesystem::is_directory(path, ignored))
                return unreadable(path, unreadableReason::folder).message;
            // errno is cleared first, so a failed open that leaves it at zero is reported as a
            // missing file.
            errno = 0;
            file_.open(path, std::ios::binary);
            if (!file_) return unreadable(path, reason(errno ? errno : ENOENT)).message;
            stream_ = &file_;
        }
        // Standard input that was not spooled is treated as CSV. Any other path gets its kind from
        // workbookKind.
        kind_ = filePath == "-" ? WorkbookKind::none : workbookKind(filePath);
        // A file of no known workbook kind whose first bytes look like a workbook is refused
        // rather than read as CSV.
        if (kind_ == WorkbookKind::none && filePath != "-" && startsLikeWorkbook(firstBytes(filePath)))
            return concat({"无法读取“", path, "”：既不是工作簿（.xlsx、.ods、.xls），也不是CSV文件"});
        if (kind_ != WorkbookKind::none) {
            // A workbook is read by path through its own reader, so the stream is closed and
            // cleared. failedToRead then never reports for a workbook.
            file_.close();
            stream_ = nullptr;
            workbookPath_ = filePath;
            return openTable();
        }
        if (worksheet_)
            return concat({"--worksheet 仅用于工作簿（.xlsx、.ods、.xls）：“", path,
                           "”不是工作簿"});
        csv_ = std::make_unique<CsvTable>(*stream_);
        return {};
    }

    // Valid only after open has returned empty.
    TableSource& table() { return csv_ ? static_cast<TableSource&>(*csv_) : *workbook_; }
    // Only a bad stream counts as a read failure; reaching the end sets fail and eof but not bad.
    bool failedToRead() const { return stream_ && stream_->bad(); }

    // The table again from its start, for a second pass; why it cannot be, or empty.
    std::string rewind() {
        if (kind_ != WorkbookKind::none) return openTable();
        // The stream's eof from the first pass is cleared before seeking. A CSV from standard
        // input comes here only when it is held whole, since open is told to read twice whenever a
        // PDF is asked for.
        stream_->clear();
        stream_->seekg(0);
        csv_ = std::make_unique<CsvTable>(*stream_);
        return {};
    }

private:
    static std::string firstBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        char first[8] = {};
        file.read(first, sizeof first);
        return std::string(first, static_cast<std::size_t>(file.gcount()));
    }

    std::string openTable() {
        OpenedWorkbook opened = openWorkbook(workbookPath_, kind_, worksheet_);
        workbook_ = std::move(opened.table);
        return opened.failure;
    }

    std::string spool(const std::string& prefix) {
        std::error_code ignored;
        std::string pattern =
            (std::filesystem::temp_directory_path(ignored) / "tarnvik-input.XXXXXX").string();
        // mkstemp creates a file with a unique name by replacing the XXXXXX in the pattern. The
        // descriptor is closed at once because the copy is written through an ofstream on the same
        // path.
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0) return concat({"无法读取标准输入：", std::strerror(errno)});
        ::close(descriptor);
        spooled_ = pattern;
        std::ofstream copy(spooled_, std::ios::binary);
        copy << prefix << std::cin.rdbuf();
        copy.close();
        // Closing flushes the copy, so checking the stream afterwards also catches failed writes.
        if (!copy) return concat({"无法读取标准输入：", std::strerror(errno)});
        return {};
    }

    static std::string reason(int error) {
        switch (error) {
            case ENOENT:
                // The three common causes get the user's wording; any other is left to strerror.
                return std::string(unreadableReason::missing);
            case EACCES:
                return std::string(unreadableReason::denied);
            case EISDIR:
                return std::string(unreadableReason::folder);
            default:
                return std::strerror(error);
        }
    }

    std::optional<std::string> worksheet_;
    WorkbookKind kind_ = WorkbookKind::none;
    std::string workbookPath_;
    std::string spooled_;
    std::ifstream file_;
    std::istringstream held_;
    std::unique_ptr<PrefixedInput> prefixed_;
    std::unique_ptr<std::istream> prefixedStream_;
    std::istream* stream_ = nullptr;
    std::unique_ptr<CsvTable> csv_;
    std::unique_ptr<TableSource> workbook_;
};

// The writing pass's output: a file written whole or not at all, or standard output.
class BatchOutput {
public:
    explicit BatchOutput(const std::string& path)
        : toFile_(path != "-"), name_(fromUtf8(path)), file_(wholeFile(name_)) {}

    // Why the file cannot be written; empty when it can.
    QString open() {
        // Standard output needs no opening.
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

// The estate's passes: the first counts each line and sheet, the second adds the sheets.
void countRow(EstatePdf& estate, const BatchRow& row, const ProjectInfo& project,
              std::string_view date) {
    // A row without a sheet is still counted, with a null sheet.
    const std::optional<CalculationSheet> sheet = rowSheet(row, project, date);
    estate.count(rowEstateLine(row), sheet ? &*sheet : nullptr);
}

void countTank(EstatePdf& estate, const SharedTank& tank, const ProjectInfo& project,
               std::string_view date) {
    const std::optional<CalculationSheet> sheet = tankSheet(tank, project, date);
    estate.count(tankEstateLine(tank), sheet ? &*sheet : nullptr);
}

int fail(std::string_view message) {
    printLine(stderr, message);
    return failed;
}

}  // namespace

int runBatchTask(const Arguments& arguments) {
    // Without a --batch value, the input is standard input.
    const std::string inputPath = arguments.value(a::batch).value_or("-");
    const std::optional<std::string> pdfPath = arguments.value(a::pdf);
    BatchInput input;
    // The estate's PDF reads the batch twice.
    if (const std::string failure =
            input.open(inputPath, pdfPath.has_value(), arguments.value(a::worksheet));
        !failure.empty())
        return fail(failure);

    const ProjectInfo project = readProject(arguments);
    // The date is taken once, so every sheet of both passes carries the same one.
    const std::string date = dateText(std::time(nullptr));
    std::unique_ptr<EstatePdf> estate;
    if (pdfPath) {
        estate = std::make_unique<EstatePdf>(fromUtf8(*pdfPath), project, date);
        // A PDF that cannot be started is reported before any output is opened.
        if (!estate->failure().isEmpty()) return fail(estate->failure().toStdString());
    }

    const std::string outputPath = arguments.value(a::output).value_or("-");
    BatchOptions options;
    std::unique_ptr<BatchOutput> output;
    std::unique_ptr<WorkbookWriter> workbook;
    if (writesWorkbook(arguments)) {
        workbook = std::make_unique<WorkbookWriter>(outputPath);
        if (const std::string failure = workbook->open(); !failure.empty()) return fail(failure);
        options.format = BatchFormat::table;
        options.tableRow = [&workbook](const OutputRow& row) { workbook->write(row); };
    } else {
        output = std::make_unique<BatchOutput>(outputPath);
        if (const QString failure = output->open(); !failure.isEmpty())
            return fail(failure.toStdString());
        options.format =
            arguments.value(a::format) == "json" ? BatchFormat::json : BatchFormat::csv;
        options.byteOrderMark = output->wantsByteOrderMark();
    }
    // output is null when a workbook is written; the rows then reach it only through tableRow.
    const std::function<void(std::string_view)> write = [&output](std::string_view piece) {
        if (output) output->write(piece);
    };
    const std::function<void(std::string_view)> report = [](std::string_view line) {
        printLine(stderr, line);
    };
    // With --lang, zh gives Chinese and any other value gives English. Without it, the language
    // follows the input's header.
    if (const auto lang = arguments.value(a::lang))
        options.language = *lang == "zh" ? Language::chinese : Language::english;
    if (estate) {
        // The callbacks capture by reference; estate, project and date outlive both passes.
        options.eachRow = [&](const BatchRow& row) { countRow(*estate, row, project, date); };
        options.eachTank = [&](const SharedTank& tank) { countTank(*estate, tank, project, date); };
    }
    const BatchCounts counts = runBatch(input.table(), options, write, report);
    // A read error ends the task before the output is committed, so an output file is not kept.
    if (input.failedToRead()) return fail(concat({"读取文件“", inputPath, "”时出错"}));
    // runBatch has already reported why the header was refused.
    if (counts.headerRefused) return failed;

    if (estate) {
        estate->startSheets();
        if (const std::string failure = input.rewind(); !failure.empty()) return fail(failure);
        // The second pass copies the options, but it writes CSV to a sink and drops tableRow, so
        // neither output receives anything more. Only its sheet callbacks have an effect.
        BatchOptions sheets = options;
        sheets.format = BatchFormat::csv;
        sheets.tableRow = nullptr;
        sheets.eachRow = [&](const BatchRow& row) {
            if (const auto sheet = rowSheet(row, project, date)) estate->addSheet(*sheet);
        };
        sheets.eachTank = [&](const SharedTank& tank) {
            if (const auto sheet = tankSheet(tank, project, date)) estate->addSheet(*sheet);
        };
        const std::function<void(std::string_view)> ignore = [](std::string_view) {};
        // The counts of the second pass are not used; those of the first decide the exit status.
        runBatch(input.table(), sheets, ignore, ignore);
        if (const QString failure = estate->finish(); !failure.isEmpty())
            return fail(failure.toStdString());
    }
    // The output is committed only after the PDF is finished, so a PDF failure leaves no output
    // file.
    if (workbook) {
        if (const std::string failure = workbook->finish(); !failure.empty()) return fail(failure);
    } else if (const QString failure = output->commit(); !failure.isEmpty()) {
        return fail(failure.toStdString());
    }
    // Any unreadable row, notice or refused tank makes the task fail, even though the output was
    // written.
    return counts.badRows > 0 || counts.notices > 0 || counts.tanksRefused > 0 ? failed : done;
}

}  // namespace tarnvik
