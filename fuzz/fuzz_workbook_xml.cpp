// The XML inside a workbook, fuzzed where it is read: the bytes become a worksheet, its shared
// strings and its styles (an .xlsx), or a content.xml (an .ods), zipped as a spreadsheet program
// would zip them, so that the fuzzer's mutations reach the readers rather than the zip format.
#include "batch/batch.h"
#include "cli/workbook_reader.h"

#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

namespace {

std::string scratchFile() {
    // In memory where the system offers it: a file is written for every input.
    const std::string folder = access("/dev/shm", W_OK) == 0
                                   ? std::string("/dev/shm")
                                   : std::filesystem::temp_directory_path().string();
    return folder + "/fuzz-workbook-xml-" + std::to_string(getpid());
}

constexpr std::string_view workbookXml =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr std::string_view relationsXml =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="x/styles" Target="styles.xml"/></Relationships>)";

// The archive copies nothing until it is closed: the texts live in `kept` until then.
void add(zip_t* archive, std::list<std::string>& kept, const char* name, std::string text) {
    kept.push_back(std::move(text));
    zip_source_t* source = zip_source_buffer(archive, kept.back().data(), kept.back().size(), 0);
    if (source && zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) zip_source_free(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = scratchFile();
    if (size < 1) return 0;
    const bool ods = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Parts split at form feeds: the sheet, then the shared strings, then the styles.
    std::vector<std::string> parts(3);
    std::size_t part = 0;
    for (char ch : bytes) {
        if (ch == '\f' && part + 1 < parts.size())
            ++part;
        else
            parts[part] += ch;
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return 0;
    std::list<std::string> kept;
    if (ods) {
        add(archive, kept, "mimetype", "application/vnd.oasis.opendocument.spreadsheet");
        add(archive, kept, "content.xml", parts[0]);
    } else {
        add(archive, kept, "xl/workbook.xml", std::string(workbookXml));
        add(archive, kept, "xl/_rels/workbook.xml.rels", std::string(relationsXml));
        add(archive, kept, "xl/worksheets/sheet1.xml", parts[0]);
        add(archive, kept, "xl/sharedStrings.xml", parts[1]);
        add(archive, kept, "xl/styles.xml", parts[2]);
    }
    zip_close(archive);
    const tarnvik::WorkbookKind kind = ods ? tarnvik::WorkbookKind::ods : tarnvik::WorkbookKind::xlsx;
    tarnvik::OpenedWorkbook opened = tarnvik::openWorkbook(path, kind, std::nullopt);
    if (opened.table) {
        const std::function<void(std::string_view)> ignore = [](std::string_view) {};
        tarnvik::runBatch(*opened.table, {}, ignore, ignore);
    }
    return 0;
}
