// OpenDocument spreadsheets (.ods).
#include "cli/workbook_parts.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"

#include <deque>
#include <memory>

namespace tarnvik::workbook {
namespace {

// The table of an OpenDocument spreadsheet's content, row by row: repeated rows and cells
// written out (a blank repeat once), spanned cells as merged ranges.
class OdsSheet final : public XmlReader, public TableSource {
public:
    OdsSheet(std::string path, std::unique_ptr<ZipArchive> archive,
             std::optional<std::string> worksheet)
        : path_(std::move(path)), archive_(std::move(archive)), entry_(*archive_, "content.xml"),
          wanted_(std::move(worksheet)) {}

    bool next(TableRow& row) override {
        while (ready_.empty() && !ended_) readMore();
        if (ready_.empty()) {
            if (failure_.empty() && !found_)
                failure_ = workbookFailure(path_, wanted_ ? noSuchSheet(*wanted_, names_)
                                                          : std::string("工作簿中没有工作表"));
            return false;
        }
        row = std::move(ready_.front());
        ready_.pop_front();
        return true;
    }
    std::string failure() const override { return failure_; }
    std::string noHeaderHint() const override {
        return found_ ? otherSheetsHint(readName_, names_) : std::string();
    }
    std::string_view emptyCellHint() const override { return {}; }
    bool rowsMayEndEarly() const override { return true; }
    long long linesRead() const override { return rowNumber_; }

protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "table") {
            const XML_Char* tableName = attribute(attributes, "name");
            names_.emplace_back(tableName ? tableName : "");
            inTable_ = !found_ && !done_ && (!wanted_ || *wanted_ == names_.back());
            if (inTable_) readName_ = names_.back();
            found_ = found_ || inTable_;
            return;
        }
        if (!inTable_) return;
        if (name == "table-row") {
            const XML_Char* repeated = attribute(attributes, "number-rows-repeated");
            rowRepeats_ = repeatCount(repeated, lastRow);
            row_ = {};
            column_ = 0;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            startCell(name == "covered-table-cell", attributes);
        } else if (inCell_ && annotation_ == 0 && name == "p") {
            if (paragraphs_++ > 0) value_.append("\n");
        } else if (inCell_ && name == "s") {
            const XML_Char* count = attribute(attributes, "c");
            value_.append(std::string(static_cast<std::size_t>(repeatCount(count, 1000)), ' '));
        } else if (inCell_ && name == "tab") {
            value_.append("\t");
        } else if (inCell_ && name == "line-break") {
            value_.append("\n");
        } else if (inCell_ && name == "annotation") {
            ++annotation_;
        }
    }

    void end(std::string_view name) override {
        if (name == "table" && inTable_) {
            inTable_ = false;
            done_ = true;
        }
        if (!inTable_) return;
        if (name == "annotation") {
            --annotation_;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            endCell();
        } else if (name == "table-row") {
            endRow();
        }
    }

    void text(std::string_view piece) override {
        if (inCell_ && annotation_ == 0) value_.append(piece);
    }

private:
    static long long repeatCount(const XML_Char* text, long long most) {
        const auto count = text ? parseStrictNumber(text) : std::nullopt;
        if (!count || *count < 1) return 1;
        return *count > static_cast<double>(most) ? most : static_cast<long long>(*count);
    }

    void startCell(bool covered, const XML_Char** attributes) {
        inCell_ = true;
        paragraphs_ = 0;
        value_.clear();
        cell_ = {};
        cellRepeats_ = repeatCount(attribute(attributes, "number-columns-repeated"), lastColumn);
        if (covered) return;  // a merged range's value comes from its first cell
        const XML_Char* type = attribute(attributes, "value-type");
        const std::string_view kind = type ? type : "";
        const auto valueOf = [&](std::string_view key) {
            const XML_Char* value = attribute(attributes, key);
            return std::string(value ? value : "");
        };
        if (kind == "float" || kind == "percentage" || kind == "currency") {
            cell_ = numberCell(valueOf("value"));
        } else if (kind == "boolean") {
            cell_ = {CellKind::boolean, valueOf("boolean-value") == "true" ? "TRUE" : "FALSE"};
        } else if (kind == "date") {
            const std::string date = valueOf("date-value");
            cell_ = {CellKind::date, date.substr(0, date.find('T'))};
        } else if (kind == "time") {
            cell_ = {CellKind::date, valueOf("time-value")};
        } else {
            textCell_ = true;  // a string, or a cell that holds only text
        }
        const long long rows = repeatCount(attribute(attributes, "number-rows-spanned"), lastRow);
        const long long columns =
            repeatCount(attribute(attributes, "number-columns-spanned"), lastColumn);
        if (rows > 1 || columns > 1)
            merges_.add({rowNumber_ + 1, rowNumber_ + rows, column_ + 1, column_ + columns});
    }

    void endCell() {
        inCell_ = false;
        if (textCell_) {
            textCell_ = false;
            if (value_.tooLong()) row_.unreadable = cellTooLong();
            cell_ = {value_.text().empty() ? CellKind::empty : CellKind::text, value_.text()};
        }
        const bool blank = cell_.kind == CellKind::empty;
        // A blank run to the row's end (a sheet's unused columns) takes no room.
        for (long long i = 0; i < cellRepeats_ && column_ < lastColumn; ++i) {
            ++column_;
            if (blank) continue;
            row_.cells.resize(static_cast<std::size_t>(column_));
            row_.cells.back() = cell_;
        }
    }

    void endRow() {
        const bool blank = row_.cells.empty();
        // A blank run of rows (a sheet's unused rows) is one blank row.
        const long long repeats = blank && merges_.empty() ? 1 : rowRepeats_;
        for (long long i = 0; i < repeats && rowNumber_ < lastRow; ++i) {
            TableRow row = row_;
            row.line = ++rowNumber_;
            merges_.fill(row.line, row.cells);
            ready_.push_back(std::move(row));
        }
        if (blank && merges_.empty()) rowNumber_ += rowRepeats_ - 1;
    }

    void readMore() {
        if (!entry_.isOpen()) return fail();
        const auto piece = entry_.read();
        if (!piece || !feed(*piece, piece->empty())) return fail();
        ended_ = piece->empty() || done_;
    }

    void fail() {
        failure_ = workbookFailure(path_, damaged);
        ended_ = true;
    }

    std::string path_;
    std::unique_ptr<ZipArchive> archive_;
    ZipEntry entry_;
    std::optional<std::string> wanted_;
    std::vector<std::string> names_;
    std::string readName_;
    bool found_ = false, inTable_ = false, done_ = false, ended_ = false;
    std::deque<TableRow> ready_;
    TableRow row_;
    long long rowNumber_ = 0, column_ = 0, rowRepeats_ = 1, cellRepeats_ = 1;
    bool inCell_ = false, textCell_ = false;
    int paragraphs_ = 0, annotation_ = 0;
    Cell cell_;
    CellText value_;
    MergedRanges merges_;
    std::string failure_;
};

}  // namespace

OpenedWorkbook openOds(const std::string& path, const std::optional<std::string>& worksheet) {
    auto archive = std::make_unique<ZipArchive>(path);
    if (!archive->has("content.xml")) return {nullptr, workbookFailure(path, damaged)};
    return {std::make_unique<OdsSheet>(path, std::move(archive), worksheet), {}};
}

}  // namespace tarnvik::workbook
