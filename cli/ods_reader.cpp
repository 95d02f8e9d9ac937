// OpenDocument spreadsheets (.ods).
#include "cli/workbook_parts.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"

#include <algorithm>
#include <memory>

namespace tarnvik::workbook {
namespace {

// The table of an OpenDocument spreadsheet's content, parsed as it streams: each cell's value or
// text gathered here, and its rows made the table's by OdsRows.
class OdsSheet final : public StreamedSheet {
public:
    // Streams content.xml from the archive. worksheet names the table to read; when it is absent,
    // the first table in the content is read.
    OdsSheet(std::string path, std::unique_ptr<ZipArchive> archive,
             std::optional<std::string> worksheet)
        : StreamedSheet(Namespaces::resolved, std::move(path), std::move(archive), "content.xml"),
          wanted_(std::move(worksheet)) {}

    // Rows come from the streamed parse. Once it ends with no failure yet and no table read, the
    // missing table is reported: either the wanted name together with the table names seen, or the
    // workbook having no sheet at all.
    bool next(TableRow& row) override {
        if (StreamedSheet::next(row)) return true;
        // The content's tables are only known at its end: a table not found is said then.
        if (failure_.empty() && !found_)
            failure_ = workbookFailure(path_, wanted_ ? noSuchSheet(*wanted_, names_)
                                                      : std::string("工作簿中没有工作表"));
        return false;
    }
    // Lists the other tables to point the user elsewhere, and says nothing when no table was read.
    std::string noHeaderHint() const override {
        return found_ ? otherSheetsHint(readName_, names_) : std::string();
    }
    // Counts rows as OdsRows counted them, with repeated rows expanded.
    long long linesRead() const override { return rows_.rowsRead(); }

protected:
    // Every table's name is recorded, so that failures and hints can list them. Only the first
    // table that matches is read, because done_ stays set after it ends and found_ after it
    // starts. Elements outside that table are ignored.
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
            // A repeated row is started once together with its repeat count, which OdsRows
            // expands.
            rows_.startRow(repeatCount(attribute(attributes, "number-rows-repeated")));
        } else if (name == "table-cell" || name == "covered-table-cell") {
            startCell(name == "covered-table-cell", attributes);
        } else if (inCell_ && annotation_ == 0 && name == "p") {
            if (paragraphs_++ > 0) value_.append("\n");
        } else if (inCell_ && name == "s") {
            const XML_Char* count = attribute(attributes, "c");
            // A run of c spaces is capped at 1000; when c is missing or invalid, one space is
            // added.
            value_.append(std::string(static_cast<std::size_t>(std::min(repeatCount(count), 1000LL)), ' '));
        } else if (inCell_ && name == "tab") {
            value_.append("\t");
        } else if (inCell_ && name == "line-break") {
            value_.append("\n");
        } else if (inCell_ && name == "annotation") {
            // A counter rather than a flag, so annotations nested inside one another are left one
            // level at a time.
            ++annotation_;
        }
    }

    // The end of the read table marks reading as done before tableEnded is called; the return
    // below then ignores everything that follows.
    void end(std::string_view name) override {
        if (name == "table" && inTable_) {
            inTable_ = false;
            done_ = true;
            tableEnded();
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

    // Character data counts only inside a cell and outside any annotation.
    void text(std::string_view piece) override {
        if (inCell_ && annotation_ == 0) value_.append(piece);
    }

private:
    // Accepts only a number from 1 up to just under 10⁹, converted by truncation; a missing, zero,
    // negative or oversized value counts as 1.
    static long long repeatCount(const XML_Char* text) {
        const auto count = text ? parseStrictNumber(text) : std::nullopt;
        return count && *count >= 1 && *count < 1e9 ? static_cast<long long>(*count) : 1;
    }

    // Resets the cell, including its gathered text, because each cell's attributes and text stand
    // alone. Missing attributes are stored as empty strings.
    void startCell(bool covered, const XML_Char** attributes) {
        inCell_ = true;
        paragraphs_ = 0;
        value_.clear();
        const auto valueOf = [&](std::string_view key) {
            const XML_Char* value = attribute(attributes, key);
            return std::string(value ? value : "");
        };
        cell_ = {};
        cell_.covered = covered;
        cell_.valueType = valueOf("value-type");
        cell_.value = valueOf("value");
        cell_.booleanValue = valueOf("boolean-value");
        cell_.dateValue = valueOf("date-value");
        cell_.timeValue = valueOf("time-value");
        cell_.repeated = repeatCount(attribute(attributes, "number-columns-repeated"));
        cell_.rowsSpanned = repeatCount(attribute(attributes, "number-rows-spanned"));
        cell_.columnsSpanned = repeatCount(attribute(attributes, "number-columns-spanned"));
    }

    // The gathered text and whether it was cut short are stored together with the attributes
    // before the cell is handed to OdsRows.
    void endCell() {
        inCell_ = false;
        cell_.text = value_.text();
        cell_.textTooLong = value_.tooLong();
        rows_.cell(cell_);
    }

    // OdsRows finishes the row and hands each row it makes to rowRead.
    void endRow() {
        rows_.endRow([this](TableRow row) { rowRead(std::move(row)); });
    }

    std::optional<std::string> wanted_;
    std::vector<std::string> names_;
    std::string readName_;
    bool found_ = false, inTable_ = false, done_ = false;
    OdsRows rows_;
    bool inCell_ = false;
    // paragraphs_ counts the cell's paragraphs so the newline goes only between them; annotation_
    // is the current annotation depth.
    int paragraphs_ = 0, annotation_ = 0;
    OdsCell cell_;
    CellText value_;
};

}  // namespace

// A missing content.xml is reported as a damaged workbook before any parsing starts. Otherwise the
// sheet owns the archive.
OpenedWorkbook openOds(const std::string& path, const std::optional<std::string>& worksheet) {
    auto archive = std::make_unique<ZipArchive>(path);
    if (!archive->has("content.xml")) return {nullptr, workbookFailure(path, damaged)};
    return {std::make_unique<OdsSheet>(path, std::move(archive), worksheet), {}};
}

}  // namespace tarnvik::workbook
