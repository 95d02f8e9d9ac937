/*
 * Streams the batch's rows into an .xlsx through libxlsxwriter in constant-memory mode, writing to
 * a temporary file beside the target. open must succeed before write is called. finish closes the
 * workbook, then renames the file over the target or copies it to standard output. The destructor
 * closes an unfinished workbook and deletes the temporary file whenever partial_ still names it,
 * so a failure or an early exit leaves no partial file behind.
 */
#include "cli/workbook_writer.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"

#include <xlsxwriter.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>

namespace tarnvik {

namespace {

// Excel's shades for a row that needs a look: the light red of its "bad" style.
constexpr lxw_color_t flaggedFill = 0xFFC7CE;

std::string writeFailure(std::string_view path, std::string_view why) {
    return concat({"无法写入文件“", path, "”：", why});
}

}  // namespace

struct WorkbookWriter::Parts {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    OutputRow headerRow;  // again at the top of the tanks' sheet
    lxw_format* header = nullptr;
    // By the cell's kind (text, number, volume), plain and shaded.
    lxw_format* cells[2][3] = {};
};

WorkbookWriter::WorkbookWriter(std::string path) : path_(std::move(path)) {}

WorkbookWriter::~WorkbookWriter() {
    if (parts_) {
        if (parts_->workbook) workbook_close(parts_->workbook);
        delete parts_;
    }
    if (!partial_.empty()) std::remove(partial_.c_str());
}

std::string WorkbookWriter::open() {
    const bool toStandardOutput = path_ == "-";
    const std::filesystem::path target(toStandardOutput ? "results.xlsx" : path_);
    std::error_code ignored;
    std::filesystem::path folder =
        toStandardOutput ? std::filesystem::temp_directory_path(ignored) : target.parent_path();
    // A bare name such as out.xlsx has no parent, and a failed temp-directory lookup gives an
    // empty path; both fall back to the current folder.
    if (folder.empty()) folder = ".";
    // For out/r.xlsx this gives out/.r.xlsx.XXXXXX, in the same folder, so that the final rename
    // replaces the target in place.
    std::string pattern = (folder / concat({".", target.filename().string(), ".XXXXXX"})).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return writeFailure(path_, std::strerror(errno));
    ::close(descriptor);
    partial_ = pattern;

    parts_ = new Parts;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;  // rows go to the file as they come
    parts_->workbook = workbook_new_opt(partial_.c_str(), &options);
    if (!parts_->workbook) return writeFailure(path_, "无法创建工作簿");
    parts_->sheet = workbook_add_worksheet(parts_->workbook, "计算结果");
    parts_->header = workbook_add_format(parts_->workbook);
    format_set_bold(parts_->header);
    format_set_text_wrap(parts_->header);
    format_set_align(parts_->header, LXW_ALIGN_VERTICAL_CENTER);
    for (int flagged = 0; flagged < 2; ++flagged) {
        for (int kind = 0; kind < 3; ++kind) {
            lxw_format* format = workbook_add_format(parts_->workbook);
            if (kind == 2) format_set_num_format(format, "0.000");
            if (flagged) format_set_bg_color(format, flaggedFill);
            parts_->cells[flagged][kind] = format;
        }
    }
    // Each format's index, found once here and kept: the library would hash the format again for
    // every cell written, which takes longer than writing the cell.
    parts_->header->xf_index = lxw_format_get_xf_index(parts_->header);
    for (auto& formats : parts_->cells)
        for (lxw_format* format : formats) format->xf_index = lxw_format_get_xf_index(format);
    worksheet_freeze_panes(parts_->sheet, 1, 0);
    return {};
}

void WorkbookWriter::write(const OutputRow& row) {
    if (row_ == 0) parts_->headerRow = row;
    // Shared tanks on a sheet of their own, after the buildings'.
    if (row.ofTank && !tankSheet_) {
        // Set before the nested write so that writing the header there does not start yet another
        // sheet. Setting row_ back to 0 gives that header the header format and the column widths.
        tankSheet_ = true;
        parts_->sheet = workbook_add_worksheet(parts_->workbook, "化粪池");
        worksheet_freeze_panes(parts_->sheet, 1, 0);
        row_ = 0;
        write(parts_->headerRow);
    }
    lxw_worksheet* sheet = parts_->sheet;
    if (row_ == 0) {
        // Each column as wide as its heading or the values it may hold.
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            const OutputCell& heading = row.cells[column];
            // A heading two columns wide with no width given gets max(2, 0, 6) + 2 = 8.
            const std::size_t width =
                std::max({displayWidth(heading.text), heading.width, std::size_t{6}}) + 2;
            worksheet_set_column(sheet, static_cast<lxw_col_t>(column),
                                 static_cast<lxw_col_t>(column), static_cast<double>(width),
                                 nullptr);
        }
    }
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
        const OutputCell& cell = row.cells[column];
        const auto at = static_cast<lxw_col_t>(column);
        lxw_format* format = row_ == 0 ? parts_->header
                                       : parts_->cells[row.flagged ? 1 : 0][static_cast<int>(cell.kind)];
        // Header cells and text cells stay strings; other cells become numbers only when
        // parseStrictNumber accepts their text.
        const auto number = cell.kind == OutputCell::Kind::text || row_ == 0
                                 ? std::nullopt
                                 : parseStrictNumber(cell.text);
        if (number)
            worksheet_write_number(sheet, row_, at, *number, format);
        else if (!cell.text.empty())
            worksheet_write_string(sheet, row_, at, cell.text.c_str(), format);
        else if (row.flagged)
            worksheet_write_blank(sheet, row_, at, format);
    }
    ++row_;
}

std::string WorkbookWriter::finish() {
    const lxw_error error = workbook_close(parts_->workbook);
    // Cleared so the destructor does not close the workbook a second time.
    parts_->workbook = nullptr;
    if (error != LXW_NO_ERROR) return writeFailure(path_, lxw_strerror(error));
    if (path_ == "-") {
        std::ifstream written(partial_, std::ios::binary);
        std::cout << written.rdbuf();
        std::cout.flush();
        if (!std::cout) return writeFailure("-", "无法写入标准输出");
    } else if (std::rename(partial_.c_str(), path_.c_str()) != 0) {
        return writeFailure(path_, std::strerror(errno));
    }
    // For standard output, partial_ is kept so the destructor deletes the temporary copy. After a
    // rename the name belongs to the target and must not be removed.
    if (path_ != "-") partial_.clear();
    return {};
}

}  // namespace tarnvik
