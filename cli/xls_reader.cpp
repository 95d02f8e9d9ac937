// The old Excel format (.xls): FreeXL reads its cells, in a process of its own.
#include "cli/workbook_parts.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace tarnvik::workbook {
namespace {

// What FreeXL leaves out of an .xls worksheet: its merged ranges, and the truth values, errors and
// texts its formulas last gave. Read from the worksheet's records in the workbook stream, which
// libgsf takes out of its compound file.
struct XlsExtras {
    MergedRanges merges;
    std::map<std::pair<long long, long long>, Cell> formulaCells;  // by row and column, from 1
};

// The workbook stream's bytes; nothing when the file holds none.
std::optional<std::string> xlsWorkbookStream(const std::string& path) {
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
    GsfInput* file = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!file) return std::nullopt;
    GsfInfile* ole = gsf_infile_msole_new(file, nullptr);
    g_object_unref(file);
    if (!ole) return std::nullopt;
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream) stream = gsf_infile_child_by_name(ole, "Book");
    g_object_unref(ole);
    if (!stream) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(gsf_input_size(stream)), '\0');
    const bool read =
        bytes.empty() || gsf_input_read(stream, bytes.size(),
                                        reinterpret_cast<guint8*>(bytes.data())) != nullptr;
    g_object_unref(stream);
    if (!read) return std::nullopt;
    return bytes;
}

unsigned short u16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned short>(static_cast<unsigned char>(bytes[at]) |
                                       (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(u16(bytes, at)) |
           (static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16);
}

// Calls `each` with every record's type and body from `at` to the substream's end record.
template <typename Each>
void forEachRecord(std::string_view stream, std::size_t at, Each each) {
    constexpr unsigned short endOfSubstream = 0x000A;
    while (at + 4 <= stream.size()) {
        const unsigned short type = u16(stream, at);
        const std::size_t length = u16(stream, at + 2);
        if (at + 4 + length > stream.size()) return;
        each(type, stream.substr(at + 4, length));
        if (type == endOfSubstream) return;
        at += 4 + length;
    }
}

// An error's text as spreadsheets write it, from its BIFF code.
std::string_view xlsErrorText(unsigned char code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        default: return "#N/A";
    }
}

// A STRING record's text (a formula's text result): compressed Latin-1 or UTF-16LE.
std::string xlsString(std::string_view body) {
    if (body.size() < 3) return {};
    const std::size_t count = u16(body, 0);
    const bool wide = (static_cast<unsigned char>(body[2]) & 1) != 0;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 3 + i * (wide ? 2 : 1);
        if (at + (wide ? 2 : 1) > body.size()) break;
        appendUtf8(text, wide ? u16(body, at) : static_cast<unsigned char>(body[at]));
    }
    return text;
}

// The extras of the workbook's `sheet`-th worksheet; nothing when its records cannot be found.
std::optional<XlsExtras> readXlsExtras(const std::string& path, unsigned sheet) {
    constexpr unsigned short boundSheet = 0x0085, mergedCells = 0x00E5, formula = 0x0006,
                             string = 0x0207;
    const std::optional<std::string> stream = xlsWorkbookStream(path);
    if (!stream) return std::nullopt;
    std::vector<std::size_t> worksheets;
    forEachRecord(*stream, 0, [&](unsigned short type, std::string_view body) {
        if (type == boundSheet && body.size() >= 6 && body[5] == 0) worksheets.push_back(u32(body, 0));
    });
    if (sheet >= worksheets.size()) return std::nullopt;
    XlsExtras extras;
    std::optional<std::pair<long long, long long>> awaitingText;  // a formula whose text follows
    forEachRecord(*stream, worksheets[sheet], [&](unsigned short type, std::string_view body) {
        if (type == mergedCells && body.size() >= 2) {
            const std::size_t count = u16(body, 0);
            for (std::size_t i = 0; i < count && 2 + i * 8 + 8 <= body.size(); ++i) {
                const std::size_t at = 2 + i * 8;
                extras.merges.add({u16(body, at) + 1LL, u16(body, at + 2) + 1LL,
                                   u16(body, at + 4) + 1LL, u16(body, at + 6) + 1LL});
            }
        } else if (type == formula && body.size() >= 14) {
            awaitingText.reset();
            const std::pair<long long, long long> at{u16(body, 0) + 1LL, u16(body, 2) + 1LL};
            // A number is the result's 8 bytes as a little-endian double; a result that is no
            // number marks its last two bytes, and its first says what it is.
            if (u16(body, 12) != 0xFFFF) {
                std::uint64_t bits = 0;
                for (int i = 7; i >= 0; --i)
                    bits = (bits << 8) | static_cast<unsigned char>(body[6 + static_cast<std::size_t>(i)]);
                double number = 0;
                std::memcpy(&number, &bits, sizeof number);
                extras.formulaCells[at] = {CellKind::number, numberToText(number)};
                return;
            }
            const auto kind = static_cast<unsigned char>(body[6]);
            const auto value = static_cast<unsigned char>(body[8]);
            if (kind == 0) awaitingText = at;
            if (kind == 1) extras.formulaCells[at] = {CellKind::boolean, value ? "TRUE" : "FALSE"};
            if (kind == 2) extras.formulaCells[at] = {CellKind::error, std::string(xlsErrorText(value))};
        } else if (type == string && awaitingText) {
            std::string text = xlsString(body);
            if (!text.empty()) extras.formulaCells[*awaitingText] = {CellKind::text, std::move(text)};
            awaitingText.reset();
        }
    });
    return extras;
}

// The cells FreeXL reads, with what it leaves out filled in.
Cell xlsCell(const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT:
            return {CellKind::number, numberToText(static_cast<double>(value.value.int_value))};
        case FREEXL_CELL_DOUBLE:
            return {CellKind::number, numberToText(value.value.double_value)};
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
            std::string text(value.value.text_value ? value.value.text_value : "");
            if (text.size() > cellTextLimit) text.resize(cellTextLimit);
            return {text.empty() ? CellKind::empty : CellKind::text, std::move(text)};
        }
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const std::string text(value.value.text_value ? value.value.text_value : "");
            return {CellKind::date, text.substr(0, text.find(' '))};
        }
        default:
            return {};
    }
}

// FreeXL reads the old format in a process of its own: a damaged file that it mishandles (it has
// been seen to write outside its buffers) ends that process, not the program, and is reported as
// damaged. The child sends the sheet's names, then its rows, through a pipe.
class XlsChannel {
public:
    explicit XlsChannel(int descriptor) : descriptor_(descriptor) {}
    void number(std::uint32_t value) { bytes(&value, sizeof value); }
    void text(std::string_view value) {
        number(static_cast<std::uint32_t>(value.size()));
        bytes(value.data(), value.size());
    }
    void flush() {
        for (std::size_t done = 0; done < buffer_.size();) {
            const ssize_t wrote = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
            if (wrote <= 0) _exit(3);
            done += static_cast<std::size_t>(wrote);
        }
        buffer_.clear();
    }

private:
    void bytes(const void* data, std::size_t size) {
        buffer_.append(static_cast<const char*>(data), size);
        if (buffer_.size() > 65536) flush();
    }
    int descriptor_;
    std::string buffer_;
};

enum XlsStatus : std::uint32_t { xlsReadable = 0, xlsDamaged = 1, xlsNoSuchSheet = 2 };

// Present in a build with a sanitizer, whose fuzzer would take the child's end for its own.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*)());

// The child's work: every row of the chosen sheet, merged ranges and formulas' values filled in.
int serveXls(const std::string& path, const std::optional<std::string>& worksheet, int descriptor) {
    // A fault here is the file's, reported by the parent as damage.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    XlsChannel out(descriptor);
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
        out.number(xlsDamaged);
        out.flush();
        return 0;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    std::vector<std::string> names;
    std::optional<unsigned short> chosen;
    for (unsigned short i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK || !name) continue;
        names.emplace_back(name);
        if (!chosen && (!worksheet || *worksheet == names.back())) chosen = i;
    }
    unsigned rows = 0;
    unsigned short columns = 0;
    std::optional<XlsExtras> extras;
    if (chosen) extras = readXlsExtras(path, *chosen);
    const bool readable = chosen && extras &&
                          freexl_select_active_worksheet(handle, *chosen) == FREEXL_OK &&
                          freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
    out.number(readable ? xlsReadable : worksheet && !chosen ? xlsNoSuchSheet : xlsDamaged);
    out.number(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) out.text(name);
    out.text(chosen ? names[*chosen] : std::string());
    if (readable) {
        std::vector<Cell> cells;
        for (unsigned row = 0; row < rows; ++row) {
            const long long line = row + 1LL;
            cells.clear();
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) continue;
                Cell cell = xlsCell(value);
                if (cell.kind == CellKind::empty) {
                    const auto formula = extras->formulaCells.find({line, column + 1LL});
                    if (formula == extras->formulaCells.end()) continue;
                    cell = formula->second;
                }
                cells.resize(column + 1u);
                cells.back() = std::move(cell);
            }
            extras->merges.fill(line, cells);
            out.number(static_cast<std::uint32_t>(line));
            out.number(static_cast<std::uint32_t>(cells.size()));
            for (const Cell& cell : cells) {
                out.number(static_cast<std::uint32_t>(cell.kind));
                out.text(cell.text);
            }
        }
    }
    out.number(0);  // the end
    out.flush();
    freexl_close(handle);
    return 0;
}

class XlsSheet final : public WorkbookTable {
public:
    XlsSheet(std::string path, pid_t child, int descriptor)
        : WorkbookTable(std::move(path)), child_(child), input_(fdopen(descriptor, "rb")) {}
    ~XlsSheet() override {
        if (input_) std::fclose(input_);
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    XlsSheet(const XlsSheet&) = delete;
    XlsSheet& operator=(const XlsSheet&) = delete;

    // The sheet's names and the status; why it cannot be read, or empty.
    std::string start(const std::optional<std::string>& worksheet) {
        std::uint32_t status = 0, count = 0;
        if (!number(status) || !number(count)) return workbookFailure(path_, damaged);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!text(name)) return workbookFailure(path_, damaged);
            names.push_back(std::move(name));
        }
        std::string chosen;
        if (!text(chosen)) return workbookFailure(path_, damaged);
        if (status == xlsNoSuchSheet) return workbookFailure(path_, noSuchSheet(*worksheet, names));
        if (status != xlsReadable) return workbookFailure(path_, damaged);
        hint_ = otherSheetsHint(chosen, names);
        return {};
    }

    bool next(TableRow& row) override {
        std::uint32_t line = 0, count = 0;
        if (ended_ || !number(line) || line == 0 || !number(count)) return end(line == 0);
        row = {};
        row.line = line;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t kind = 0;
            Cell cell;
            if (!number(kind) || kind > static_cast<std::uint32_t>(CellKind::error) ||
                !text(cell.text))
                return end(false);
            cell.kind = static_cast<CellKind>(kind);
            row.cells.push_back(std::move(cell));
        }
        linesRead_ = line;
        return true;
    }

private:
    bool end(bool whole) {
        // Without its end mark, the child stopped half way: the file is damaged.
        if (!whole) failDamaged();
        ended_ = true;
        return false;
    }
    bool number(std::uint32_t& value) {
        return input_ && std::fread(&value, sizeof value, 1, input_) == 1;
    }
    bool text(std::string& value) {
        std::uint32_t size = 0;
        if (!number(size) || size > cellTextLimit) return false;
        value.resize(size);
        return size == 0 || std::fread(value.data(), 1, size, input_) == size;
    }

    pid_t child_;
    std::FILE* input_;
    bool ended_ = false;
};

}  // namespace

OpenedWorkbook openXls(const std::string& path, const std::optional<std::string>& worksheet) {
    int descriptors[2];
    if (pipe(descriptors) != 0) return {nullptr, workbookFailure(path, std::strerror(errno))};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ::close(descriptors[0]);
        ::close(descriptors[1]);
        return {nullptr, workbookFailure(path, std::strerror(errno))};
    }
    if (child == 0) {
        ::close(descriptors[0]);
        _exit(serveXls(path, worksheet, descriptors[1]));
    }
    ::close(descriptors[1]);
    auto sheet = std::make_unique<XlsSheet>(path, child, descriptors[0]);
    if (std::string failure = sheet->start(worksheet); !failure.empty()) return {nullptr, failure};
    return {std::move(sheet), {}};
}

}  // namespace tarnvik::workbook
