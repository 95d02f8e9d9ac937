#include "cli/workbook_reader.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"

#include <expat.h>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <zip.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace tarnvik {
namespace {

// Bounds that keep memory flat whatever the file: a worksheet's own limits, and a cell's text as
// long as a CSV record may be.
constexpr long long lastColumn = 16384;
constexpr long long lastRow = 1048576;
constexpr std::size_t cellTextLimit = 64 * 1024;
constexpr std::size_t sharedTextLimit = 256 * 1024 * 1024;

constexpr std::string_view damaged = "工作簿已损坏，无法读取";

std::string workbookFailure(std::string_view path, std::string_view why) {
    return concat({"无法读取工作簿“", path, "”：", why});
}

// ---- Zipped XML (.xlsx, .ods): libzip reads the entries, expat parses them as they stream. ----

class ZipArchive {
public:
    explicit ZipArchive(const std::string& path) {
        int error = 0;
        archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    }
    ~ZipArchive() {
        if (archive_) zip_discard(archive_);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return archive_ != nullptr; }
    bool has(const std::string& name) const {
        return archive_ && zip_name_locate(archive_, name.c_str(), 0) >= 0;
    }
    zip_t* get() const { return archive_; }

private:
    zip_t* archive_ = nullptr;
};

// An entry read piece by piece.
class ZipEntry {
public:
    ZipEntry(const ZipArchive& archive, const std::string& name)
        : file_(archive.get() ? zip_fopen(archive.get(), name.c_str(), 0) : nullptr) {}
    ~ZipEntry() {
        if (file_) zip_fclose(file_);
    }
    ZipEntry(const ZipEntry&) = delete;
    ZipEntry& operator=(const ZipEntry&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // The next piece; empty at the end. Fails (nothing) when the entry is damaged.
    std::optional<std::string_view> read() {
        const zip_int64_t got = zip_fread(file_, buffer_.data(), buffer_.size());
        if (got < 0) return std::nullopt;
        return std::string_view(buffer_.data(), static_cast<std::size_t>(got));
    }

private:
    zip_file_t* file_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
};

// An element's name or an attribute's without its namespace: expat gives "uri|local", or
// "prefix:local" to a parser that does not resolve namespaces.
std::string_view localName(const XML_Char* name) {
    const std::string_view whole(name);
    const auto bar = whole.find_last_of("|:");
    return bar == std::string_view::npos ? whole : whole.substr(bar + 1);
}

const XML_Char* attribute(const XML_Char** attributes, std::string_view name) {
    for (std::size_t i = 0; attributes[i]; i += 2)
        if (localName(attributes[i]) == name) return attributes[i + 1];
    return nullptr;
}

// A parser whose handlers are the overridden members; fed piece by piece.
class XmlReader {
public:
    enum class Namespaces { resolved, asWritten };
    explicit XmlReader(Namespaces namespaces = Namespaces::resolved)
        : parser_(namespaces == Namespaces::resolved ? XML_ParserCreateNS(nullptr, '|')
                                                     : XML_ParserCreate(nullptr)) {
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(
            parser_,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                static_cast<XmlReader*>(self)->start(localName(name), attributes);
            },
            [](void* self, const XML_Char* name) {
                static_cast<XmlReader*>(self)->end(localName(name));
            });
        XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* text, int length) {
            static_cast<XmlReader*>(self)->text(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    virtual ~XmlReader() { XML_ParserFree(parser_); }
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    bool feed(std::string_view piece, bool last) {
        return XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), last) !=
               XML_STATUS_ERROR;
    }

    // Parses a whole entry; false when it is missing or damaged.
    bool parseEntry(const ZipArchive& archive, const std::string& name) {
        ZipEntry entry(archive, name);
        if (!entry.isOpen()) return false;
        while (true) {
            const auto piece = entry.read();
            if (!piece) return false;
            if (!feed(*piece, piece->empty())) return false;
            if (piece->empty()) return true;
        }
    }

protected:
    virtual void start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void end(std::string_view) {}
    virtual void text(std::string_view) {}

private:
    XML_Parser parser_;
};

// The text of a cell, kept within its bound; past it the cell is marked too long.
class CellText {
public:
    void clear() {
        text_.clear();
        tooLong_ = false;
    }
    void append(std::string_view piece) {
        if (text_.size() + piece.size() > cellTextLimit)
            tooLong_ = true;
        else
            text_.append(piece);
    }
    std::string& text() { return text_; }
    bool tooLong() const { return tooLong_; }

private:
    std::string text_;
    bool tooLong_ = false;
};

Refusal cellTooLong() {
    return {std::string(refusal::recordTooLong.code),
            concat({refusal::recordTooLong.text, "，单元格超过",
                    numberToText(static_cast<double>(cellTextLimit)), "字节"})};
}

// ---- .xlsx ----

// The workbook's sheets in order, where each one's part is, and whether it counts days from 1904.
class XlsxWorkbook final : public XmlReader {
public:
    struct Sheet {
        std::string name, relation;
    };
    std::vector<Sheet> sheets;
    bool from1904 = false;

protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "workbookPr") {
            const XML_Char* date1904 = attribute(attributes, "date1904");
            from1904 = date1904 && (std::string_view(date1904) == "1" ||
                                    std::string_view(date1904) == "true");
        } else if (name == "sheet") {
            const XML_Char* sheetName = attribute(attributes, "name");
            const XML_Char* id = attribute(attributes, "id");
            if (sheetName && id) sheets.push_back({sheetName, id});
        }
    }
};

class XlsxRelations final : public XmlReader {
public:
    std::map<std::string, std::string> targets;  // by the relation's id
    std::map<std::string, std::string> byType;   // the part of a type (its last word)

protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship") return;
        const XML_Char* id = attribute(attributes, "Id");
        const XML_Char* target = attribute(attributes, "Target");
        const XML_Char* type = attribute(attributes, "Type");
        if (!id || !target) return;
        std::string part(target);
        part = part.starts_with('/') ? part.substr(1) : concat({"xl/", part});
        targets[id] = part;
        if (type) {
            const std::string_view whole(type);
            byType[std::string(whole.substr(whole.rfind('/') + 1))] = part;
        }
    }
};

// Which cell formats show dates.
class XlsxStyles final : public XmlReader {
public:
    std::vector<bool> dateStyles;  // by the cell's s attribute

protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "numFmt") {
            const XML_Char* id = attribute(attributes, "numFmtId");
            const XML_Char* code = attribute(attributes, "formatCode");
            if (id && code) formats_[std::string(id)] = code;
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "xf" && inCellFormats_) {
            const XML_Char* id = attribute(attributes, "numFmtId");
            const std::string key = id ? id : "0";
            const auto number = parseStrictNumber(key);
            const auto custom = formats_.find(key);
            dateStyles.push_back(isDateFormat(number ? static_cast<int>(*number) : 0,
                                              custom == formats_.end() ? "" : custom->second));
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs") inCellFormats_ = false;
    }

private:
    std::map<std::string, std::string> formats_;
    bool inCellFormats_ = false;
};

// The shared strings: each <si>'s text, its runs joined, its phonetic guides left out.
class XlsxSharedStrings final : public XmlReader {
public:
    std::vector<std::string> strings;
    bool tooLarge = false;

protected:
    void start(std::string_view name, const XML_Char**) override {
        if (name == "si") current_.clear();
        if (name == "rPh") ++phonetic_;
        if (name == "t") inText_ = true;
    }
    void end(std::string_view name) override {
        if (name == "si") {
            total_ += current_.size();
            tooLarge = tooLarge || total_ > sharedTextLimit;
            strings.push_back(tooLarge ? std::string() : current_);
        }
        if (name == "rPh") --phonetic_;
        if (name == "t") inText_ = false;
    }
    void text(std::string_view piece) override {
        if (inText_ && phonetic_ == 0 && current_.size() < cellTextLimit + 1) current_.append(piece);
    }

private:
    std::string current_;
    std::size_t total_ = 0;
    int phonetic_ = 0;
    bool inText_ = false;
};

// The merged ranges of a worksheet, which it lists after all its cells: a first pass inflates the
// sheet to find that list, which is then parsed alone (parsing the whole sheet twice would take
// twice as long). Its element may carry the sheet's namespace prefix, which the list alone does
// not declare: the names are read as written.
class XlsxMerges final : public XmlReader {
public:
    XlsxMerges() : XmlReader(Namespaces::asWritten) {}
    MergedRanges ranges;

    // False when the sheet cannot be inflated or its list not parsed.
    bool read(const ZipArchive& archive, const std::string& part) {
        ZipEntry entry(archive, part);
        if (!entry.isOpen()) return false;
        std::string window;  // the sheet's text not yet searched, and the list once it starts
        std::size_t start = std::string::npos;
        while (true) {
            const auto piece = entry.read();
            if (!piece) return false;
            if (piece->empty()) break;
            window.append(*piece);
            if (start == std::string::npos) {
                start = listStart(window);
                // Only a name's length is kept of a piece that holds no list.
                if (start != std::string::npos) {
                    window.erase(0, start);
                    start = 0;
                } else if (window.size() > 64) {
                    window.erase(0, window.size() - 64);
                }
            }
            if (start != std::string::npos && window.size() > sharedTextLimit) return false;
        }
        if (start == std::string::npos) return true;
        // The list's end tag: "</mergeCells>" or "</x:mergeCells>".
        for (std::size_t end = window.find("mergeCells>"); end != std::string::npos;
             end = window.find("mergeCells>", end + 1)) {
            const std::size_t open = window.rfind('<', end);
            if (open != std::string::npos && open + 1 < window.size() && window[open + 1] == '/')
                return feed("<list>", false) && feed(window.substr(0, end + 11), false) &&
                       feed("</list>", true);
        }
        return true;
    }

protected:
protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name != "mergeCell") return;
        const XML_Char* ref = attribute(attributes, "ref");
        if (!ref) return;
        const std::string_view range(ref);
        const auto colon = range.find(':');
        if (colon == std::string_view::npos) return;
        const auto first = readCellReference(range.substr(0, colon));
        const auto last = readCellReference(range.substr(colon + 1));
        if (first && last)
            ranges.add({first->row, last->row, first->column, last->column});
    }

private:
    // Where the list of merged ranges starts ("<mergeCells" or "<x:mergeCells"), if it does.
    static std::size_t listStart(const std::string& text) {
        for (std::size_t at = text.find("mergeCells"); at != std::string::npos;
             at = text.find("mergeCells", at + 1)) {
            const std::size_t open = text.rfind('<', at);
            if (open == std::string::npos || text[open + 1] == '/') continue;
            const std::string_view name = std::string_view(text).substr(open + 1, at - open - 1);
            if (name.empty() || (name.back() == ':' && name.find_first_of(" >/\"") ==
                                                            std::string_view::npos))
                return open;
        }
        return std::string::npos;
    }
};

// A worksheet's rows, parsed as its entry streams.
class XlsxSheet final : public XmlReader, public TableSource {
public:
    XlsxSheet(std::string path, std::unique_ptr<ZipArchive> archive, const std::string& part,
              std::vector<std::string> strings, std::vector<bool> dateStyles, bool from1904,
              MergedRanges merges, std::string hint)
        : path_(std::move(path)), archive_(std::move(archive)), entry_(*archive_, part),
          strings_(std::move(strings)),
          dateStyles_(std::move(dateStyles)), from1904_(from1904), merges_(std::move(merges)),
          hint_(std::move(hint)) {}

    bool next(TableRow& row) override {
        while (ready_.empty() && !ended_) readMore();
        if (ready_.empty()) return false;
        row = std::move(ready_.front());
        ready_.pop_front();
        return true;
    }
    std::string failure() const override { return failure_; }
    std::string noHeaderHint() const override { return hint_; }
    std::string_view emptyCellHint() const override { return {}; }
    bool rowsMayEndEarly() const override { return true; }
    long long linesRead() const override { return lastRowNumber_; }

protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            const XML_Char* r = attribute(attributes, "r");
            const auto number = r ? parseStrictNumber(r) : std::nullopt;
            row_ = {};
            row_.line = number && *number > static_cast<double>(lastRowNumber_) &&
                                *number <= static_cast<double>(lastRow)
                            ? static_cast<long long>(*number)
                            : lastRowNumber_ + 1;
            lastRowNumber_ = row_.line;
            column_ = 0;
        } else if (name == "c") {
            const XML_Char* r = attribute(attributes, "r");
            const auto reference = r ? readCellReference(r) : std::nullopt;
            column_ = reference && reference->column > column_ ? reference->column : column_ + 1;
            const XML_Char* type = attribute(attributes, "t");
            type_ = type ? type : "n";
            const XML_Char* style = attribute(attributes, "s");
            const auto index = style ? parseStrictNumber(style) : std::nullopt;
            dateStyle_ = index && *index >= 0 && *index < static_cast<double>(dateStyles_.size()) &&
                         dateStyles_[static_cast<std::size_t>(*index)];
            value_.clear();
        } else if (name == "v" || (name == "t" && type_ == "inlineStr")) {
            inValue_ = true;
        } else if (name == "rPh") {
            ++phonetic_;
        }
    }

    void end(std::string_view name) override {
        if (name == "v" || name == "t") {
            inValue_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "c") {
            endCell();
        } else if (name == "row") {
            merges_.fill(row_.line, row_.cells);
            ready_.push_back(std::move(row_));
            row_ = {};
        }
    }

    void text(std::string_view piece) override {
        if (inValue_ && phonetic_ == 0) value_.append(piece);
    }

private:
    void endCell() {
        if (column_ > lastColumn) return;
        if (value_.tooLong()) {
            row_.unreadable = cellTooLong();
            return;
        }
        const std::optional<Cell> read =
            xlsxCell(type_, value_.text(), dateStyle_, from1904_, strings_);
        if (!read) {
            row_.unreadable = Refusal{"workbook-damaged", std::string(damaged)};
            return;
        }
        Cell cell = *read;
        if (cell.kind == CellKind::empty) return;
        row_.cells.resize(static_cast<std::size_t>(column_));
        row_.cells.back() = std::move(cell);
        value_.clear();
    }

    void readMore() {
        if (!entry_.isOpen()) return fail();
        const auto piece = entry_.read();
        if (!piece || !feed(*piece, piece->empty())) return fail();
        ended_ = piece->empty();
    }

    void fail() {
        failure_ = workbookFailure(path_, damaged);
        ended_ = true;
    }

    std::string path_;
    std::unique_ptr<ZipArchive> archive_;
    ZipEntry entry_;
    std::vector<std::string> strings_;
    std::vector<bool> dateStyles_;
    bool from1904_;
    MergedRanges merges_;
    std::string hint_;
    std::deque<TableRow> ready_;
    TableRow row_;
    long long lastRowNumber_ = 0;
    long long column_ = 0;
    std::string type_;
    bool dateStyle_ = false;
    CellText value_;
    bool inValue_ = false;
    int phonetic_ = 0;
    bool ended_ = false;
    std::string failure_;
};

std::string sheetNames(const std::vector<std::string>& names) {
    return names.empty() ? std::string("（无）") : joined(names);
}

// Where the header may be when the sheet read has none: the workbook's other sheets.
std::string otherSheetsHint(const std::string& read, const std::vector<std::string>& names) {
    std::vector<std::string> others;
    for (const std::string& name : names)
        if (name != read) others.push_back(name);
    if (others.empty()) return concat({"（工作表“", read, "”）"});
    return concat({"（工作表“", read, "”；用 --worksheet 选择其他工作表：", joined(others), "）"});
}

std::string noSuchSheet(const std::string& wanted, const std::vector<std::string>& names) {
    return concat({"工作簿中没有名为“", wanted, "”的工作表；有：", sheetNames(names)});
}

OpenedWorkbook openXlsx(const std::string& path, const std::optional<std::string>& worksheet) {
    auto archive = std::make_unique<ZipArchive>(path);
    XlsxWorkbook book;
    XlsxRelations relations;
    if (!book.parseEntry(*archive, "xl/workbook.xml") ||
        !relations.parseEntry(*archive, "xl/_rels/workbook.xml.rels"))
        return {nullptr, workbookFailure(path, damaged)};
    std::vector<std::string> names;
    const XlsxWorkbook::Sheet* chosen = nullptr;
    for (const auto& sheet : book.sheets) {
        names.push_back(sheet.name);
        if (!chosen && (!worksheet || *worksheet == sheet.name)) chosen = &sheet;
    }
    if (!chosen)
        return {nullptr, workbookFailure(path, worksheet ? noSuchSheet(*worksheet, names)
                                                         : std::string("工作簿中没有工作表"))};
    const auto part = relations.targets.find(chosen->relation);
    if (part == relations.targets.end()) return {nullptr, workbookFailure(path, damaged)};

    XlsxSharedStrings strings;
    if (const auto shared = relations.byType.find("sharedStrings");
        shared != relations.byType.end() && archive->has(shared->second)) {
        if (!strings.parseEntry(*archive, shared->second)) return {nullptr, workbookFailure(path, damaged)};
        if (strings.tooLarge)
            return {nullptr, workbookFailure(path, "工作簿中的文字超过256 MiB，无法读取")};
    }
    XlsxStyles styles;
    if (const auto style = relations.byType.find("styles");
        style != relations.byType.end() && archive->has(style->second) &&
        !styles.parseEntry(*archive, style->second))
        return {nullptr, workbookFailure(path, damaged)};
    XlsxMerges merges;
    if (!merges.read(*archive, part->second)) return {nullptr, workbookFailure(path, damaged)};
    auto sheet = std::make_unique<XlsxSheet>(path, std::move(archive), part->second,
                                             std::move(strings.strings),
                                             std::move(styles.dateStyles), book.from1904,
                                             std::move(merges.ranges),
                                             otherSheetsHint(chosen->name, names));
    return {std::move(sheet), {}};
}

// ---- .ods ----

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

OpenedWorkbook openOds(const std::string& path, const std::optional<std::string>& worksheet) {
    auto archive = std::make_unique<ZipArchive>(path);
    if (!archive->has("content.xml")) return {nullptr, workbookFailure(path, damaged)};
    return {std::make_unique<OdsSheet>(path, std::move(archive), worksheet), {}};
}

// ---- .xls: FreeXL reads the old binary format's cells. ----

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

class XlsSheet final : public TableSource {
public:
    XlsSheet(std::string path, pid_t child, int descriptor)
        : path_(std::move(path)), child_(child), input_(fdopen(descriptor, "rb")) {}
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
    std::string failure() const override { return failure_; }
    std::string noHeaderHint() const override { return hint_; }
    std::string_view emptyCellHint() const override { return {}; }
    bool rowsMayEndEarly() const override { return true; }
    long long linesRead() const override { return linesRead_; }

private:
    bool end(bool whole) {
        // Without its end mark, the child stopped half way: the file is damaged.
        if (!whole && failure_.empty()) failure_ = workbookFailure(path_, damaged);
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

    std::string path_;
    pid_t child_;
    std::FILE* input_;
    std::string hint_;
    std::string failure_;
    long long linesRead_ = 0;
    bool ended_ = false;
};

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

}  // namespace

bool startsLikeWorkbook(std::string_view firstBytes) {
    return firstBytes.starts_with("PK\x03\x04") ||
           firstBytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

WorkbookKind workbookKind(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char first[8] = {};
    file.read(first, sizeof first);
    const std::string_view bytes(first, static_cast<std::size_t>(file.gcount()));
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return WorkbookKind::xls;
    if (!bytes.starts_with("PK\x03\x04")) return WorkbookKind::none;
    const ZipArchive archive(path);
    if (archive.has("xl/workbook.xml")) return WorkbookKind::xlsx;
    if (archive.has("content.xml")) return WorkbookKind::ods;
    return WorkbookKind::none;
}

OpenedWorkbook openWorkbook(const std::string& path, WorkbookKind kind,
                            const std::optional<std::string>& worksheet) {
    switch (kind) {
        case WorkbookKind::xlsx:
            return openXlsx(path, worksheet);
        case WorkbookKind::ods:
            return openOds(path, worksheet);
        case WorkbookKind::xls:
            return openXls(path, worksheet);
        case WorkbookKind::none:
            break;
    }
    return {nullptr, workbookFailure(path, damaged)};
}

}  // namespace tarnvik
