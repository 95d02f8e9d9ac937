#pragma once

#include "batch/batch_rows.h"

#include <string>

// The batch's results as an .xlsx workbook, written with libxlsxwriter: the CSV's columns, numbers
// as numbers (volumes and lengths shown to 0.000), labels as text, the header row frozen and the
// columns as wide as their headings; a row that gave a notice or was refused is shaded, its message
// in the last column; shared tanks on a second sheet. The rows are streamed to a file beside the
// target, which takes its place only when it is whole.
namespace tarnvik {

class WorkbookWriter {
public:
    // "-" is standard output, which gets the finished file.
    explicit WorkbookWriter(std::string path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Why the workbook cannot be written; empty when it can.
    std::string open();
    // The header first, then the rows, in order.
    void write(const OutputRow& row);
    // Why the workbook could not be finished; empty when it is in its place.
    std::string finish();

private:
    struct Parts;
    std::string path_;
    std::string partial_;  // the file being written
    Parts* parts_ = nullptr;
    unsigned row_ = 0;
    bool tankSheet_ = false;
};

}  // namespace tarnvik
