#pragma once

#include "batch/table.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Workbooks as batch tables: Office Open XML (.xlsx, Excel and WPS), OpenDocument (.ods) and the
// old Excel format (.xls), told apart by their content, not their names. A worksheet is streamed
// row by row; the cells come as they hold their values (a formula's value as last computed), and a
// merged range gives its value to every cell of it.
namespace tarnvik {

enum class WorkbookKind { none, xlsx, ods, xls };

// The kind of workbook a file is, from its first bytes and, for a zip archive, its entries;
// none for any other file (a CSV).
WorkbookKind workbookKind(const std::string& path);
// The same from a file's first 8 bytes: a zip archive (an .xlsx or .ods, to be told apart by
// workbookKind) counts as xlsx.
bool startsLikeWorkbook(std::string_view firstBytes);

struct OpenedWorkbook {
    std::unique_ptr<TableSource> table;  // nothing when the workbook cannot be read
    std::string failure;                 // why, in the user's language
};

// Opens the workbook's first worksheet, or the one named `worksheet`.
OpenedWorkbook openWorkbook(const std::string& path, WorkbookKind kind,
                            const std::optional<std::string>& worksheet);

}  // namespace tarnvik
