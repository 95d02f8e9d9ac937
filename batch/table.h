#pragma once

#include "model/refusals.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A building list as a table of cells, whatever file it came from: a CSV gives every cell as text,
// a workbook as its cells hold them (a number, a text, a truth value, a date, an error).
namespace tarnvik {

enum class CellKind { empty, text, number, boolean, date, error };

struct Cell {
    CellKind kind = CellKind::empty;
    // The cell's value as text: a number in the engine's shortest digits, a truth value as
    // TRUE or FALSE, a date as 2026-12-13, an error as the spreadsheet writes it (#N/A).
    std::string text;
};

// One row of the table, with the line (a CSV's first line of the record, a worksheet's row number)
// a message names.
struct TableRow {
    long long line = 0;
    std::vector<Cell> cells;
    std::optional<Refusal> unreadable;  // the row could not be read into cells; why
};

// Where a batch's rows come from, one after another.
class TableSource {
public:
    virtual ~TableSource() = default;
    // The next row; false at the end, or when `failure` says why the rest cannot be read.
    virtual bool next(TableRow& row) = 0;
    // Why the table cannot be read on (a workbook that is damaged, an encoding the system lacks);
    // empty while it can.
    virtual std::string failure() const { return {}; }
    // Called once the header is found: a CSV keeps the separator the header line used.
    virtual void headerFound() {}
    // Where else the header may be, for the message that finds none (a workbook's other sheets).
    virtual std::string noHeaderHint() const { return {}; }
    // What an empty cell in the middle of a block usually is, for the message that refuses it.
    virtual std::string_view emptyCellHint() const = 0;
    // Whether a row may end early, its last cells empty (a worksheet keeps no empty cells; a CSV
    // writes every field of a row).
    virtual bool rowsMayEndEarly() const { return false; }
    // Lines counted, for a CSV whose records span several lines; rows otherwise.
    virtual long long linesRead() const = 0;
    virtual bool sawSeparatorLine() const { return false; }
};

// A worksheet's merged ranges: a range's first cell gives its value to every other cell of it, as
// the sheet shows it. Rows come in order; only the ranges still to come are kept.
class MergedRanges {
public:
    struct Range {
        long long firstRow, lastRow;  // from 1
        long long firstColumn, lastColumn;  // from 1
    };
    void add(const Range& range);
    // Fills the row's cells that lie in a range under or beside its first cell, which this row or
    // an earlier one gave.
    void fill(long long row, std::vector<Cell>& cells);
    bool empty() const { return ranges_.empty(); }

private:
    struct Kept {
        Range range;
        Cell value;
    };
    std::vector<Kept> ranges_;
};

// A workbook's number as a cell of the table: in the engine's digits, as the spreadsheet shows it
// ("0.30000000000000004" is 0.3); digits that are no number, as text.
Cell numberCell(std::string_view digits);
// A day as a spreadsheet counts it (from 1899-12-30, or 1904-01-01), as 2026-12-13.
std::string dateOfSerial(double serial, bool from1904);
// Whether a cell format (a built-in one's id, or its code) shows a date or a time.
bool isDateFormat(int id, std::string_view code);

// An .xlsx cell as its type (its t attribute: s, str, inlineStr, b, e, d, or a number), its value
// (its v, or its inline text), whether its format shows a date, and the workbook's shared strings
// give it; nothing when it names a shared string there is none of.
std::optional<Cell> xlsxCell(std::string_view type, std::string_view value, bool dateStyle,
                             bool from1904, const std::vector<std::string>& sharedStrings);

// An OpenDocument table's cell as its XML gives it: its value type and value attributes, or its
// text; how often it repeats across; the rows and columns it spans; or that it is covered by a
// span (its value then comes from the span's first cell).
struct OdsCell {
    std::string valueType, value, booleanValue, dateValue, timeValue, text;
    long long repeated = 1, rowsSpanned = 1, columnsSpanned = 1;
    bool covered = false;
    bool textTooLong = false;
};

// An OpenDocument table's rows made the table's: repeated rows and cells written out (a blank run,
// a sheet's unused rows or columns, once or not at all), spanned cells giving their value to their
// range. Rows are taken as they come, each handed on when it ends.
class OdsRows {
public:
    void startRow(long long repeated);
    void cell(const OdsCell& cell);
    // The row (or its repeats) ended, each handed to `take`.
    template <typename Take>
    void endRow(Take take) {
        const bool blank = row_.cells.empty();
        const long long repeats = blank && merges_.empty() ? 1 : rowRepeats_;
        for (long long i = 0; i < repeats && rowNumber_ < lastRow; ++i) {
            TableRow row = row_;
            row.line = ++rowNumber_;
            merges_.fill(row.line, row.cells);
            take(std::move(row));
        }
        if (blank && merges_.empty()) rowNumber_ += rowRepeats_ - 1;
    }
    long long rowsRead() const { return rowNumber_; }

    static constexpr long long lastColumn = 16384;
    static constexpr long long lastRow = 1048576;

private:
    TableRow row_;
    long long rowNumber_ = 0, column_ = 0, rowRepeats_ = 1;
    MergedRanges merges_;
};

// Rows given whole, as the page's reader of a workbook gives them.
class GivenRows final : public TableSource {
public:
    explicit GivenRows(std::vector<TableRow> rows) : rows_(std::move(rows)) {}
    bool next(TableRow& row) override {
        if (next_ >= rows_.size()) return false;
        row = std::move(rows_[next_++]);
        return true;
    }
    std::string_view emptyCellHint() const override { return {}; }
    bool rowsMayEndEarly() const override { return true; }
    long long linesRead() const override { return next_ ? rows_[next_ - 1].line : 0; }

private:
    std::vector<TableRow> rows_;
    std::size_t next_ = 0;
};

// A worksheet cell's reference ("AB12") as its column and row, from 1; nothing if it is none.
struct CellReference {
    long long row, column;
};
std::optional<CellReference> readCellReference(std::string_view reference);

// A cell's text without the characters no message may write raw: every control character shown
// as its code (U+001B), a line break as a space.
std::string visibleText(std::string_view text);
// Whether a cell holds a control character (a tab and a line break are blanks).
bool holdsControlCharacter(std::string_view text);

}  // namespace tarnvik
