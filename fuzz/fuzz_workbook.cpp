// A workbook comes from someone else's machine: any bytes, as a file of any kind. Its reader must
// not crash, hang or run out of memory, and the batch over it must account for every row.
#include "batch/batch.h"
#include "cli/workbook_reader.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::string scratchFile() {
    // In memory where the system offers it: a file is written for every input.
    const std::string folder = access("/dev/shm", W_OK) == 0
                                   ? std::string("/dev/shm")
                                   : std::filesystem::temp_directory_path().string();
    return folder + "/fuzz-workbook-" + std::to_string(getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = scratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const tarnvik::WorkbookKind kind = tarnvik::workbookKind(path);
    if (kind == tarnvik::WorkbookKind::none) return 0;
    tarnvik::OpenedWorkbook opened = tarnvik::openWorkbook(path, kind, std::nullopt);
    if (!opened.table) {
        check(!opened.failure.empty());
        return 0;
    }
    long long reports = 0;
    const std::function<void(std::string_view)> write = [](std::string_view) {};
    const std::function<void(std::string_view)> report = [&](std::string_view) { ++reports; };
    const tarnvik::BatchCounts counts = tarnvik::runBatch(*opened.table, {}, write, report);
    if (!counts.headerRefused)
        check(reports == counts.notices + counts.badRows + counts.sums + counts.tanksRefused);
    return 0;
}
