/*
 * Tells a workbook's format from the file's content and hands it to the matching reader. A fixed
 * eight-byte signature means .xls, and a zip archive is .xlsx or .ods depending on which entry it
 * holds.
 */
#include "cli/workbook_reader.h"

#include "cli/workbook_parts.h"

#include <fstream>

namespace tarnvik {

bool startsLikeWorkbook(std::string_view firstBytes) {
    return firstBytes.starts_with("PK\x03\x04") ||
           firstBytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

WorkbookKind workbookKind(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char first[8] = {};
    file.read(first, sizeof first);
    // gcount limits the view to the bytes actually read, so a file shorter than eight bytes, or
    // one that cannot be opened, simply fails both tests.
    const std::string_view bytes(first, static_cast<std::size_t>(file.gcount()));
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return WorkbookKind::xls;
    if (!bytes.starts_with("PK\x03\x04")) return WorkbookKind::none;
    const workbook::ZipArchive archive(path);
    if (archive.has("xl/workbook.xml")) return WorkbookKind::xlsx;
    if (archive.has("content.xml")) return WorkbookKind::ods;
    return WorkbookKind::none;
}

OpenedWorkbook openWorkbook(const std::string& path, WorkbookKind kind,
                            const std::optional<std::string>& worksheet) {
    switch (kind) {
        case WorkbookKind::xlsx:
            return workbook::openXlsx(path, worksheet);
        case WorkbookKind::ods:
            return workbook::openOds(path, worksheet);
        case WorkbookKind::xls:
            return workbook::openXls(path, worksheet);
        case WorkbookKind::none:
            break;
    }
    // A kind of none gets no table and the damaged-workbook message.
    return {nullptr, workbook::workbookFailure(path, workbook::damaged)};
}

}  // namespace tarnvik
