#pragma once

#include "batch/table.h"
#include "cli/workbook_reader.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "model/refusals.h"

#include <expat.h>
#include <zip.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the readers of the three workbook formats share: their bounds, their messages, and for the
// zipped ones (.xlsx, .ods) libzip's entries read piece by piece into expat.
namespace tarnvik::workbook {

inline constexpr long long lastColumn = 16384;
inline constexpr long long lastRow = 1048576;
inline constexpr std::size_t cellTextLimit = 64 * 1024;
inline constexpr std::size_t sharedTextLimit = 256 * 1024 * 1024;

inline constexpr std::string_view damaged = refusal::workbookDamaged.text;

inline std::string workbookFailure(std::string_view path, std::string_view why) {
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
    // The next piece into `buffer`: its size, 0 at the end, below 0 when the entry is damaged.
    zip_int64_t readInto(void* buffer, std::size_t size) { return zip_fread(file_, buffer, size); }

private:
    zip_file_t* file_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
};

// An element's name or an attribute's without its namespace: expat gives "uri|local", or
// "prefix:local" to a parser that does not resolve namespaces.
inline std::string_view localName(const XML_Char* name) {
    const XML_Char* local = name;
    const XML_Char* at = name;
    for (; *at; ++at)
        if (*at == '|' || *at == ':') local = at + 1;
    return {local, static_cast<std::size_t>(at - local)};
}

inline const XML_Char* attribute(const XML_Char** attributes, std::string_view name) {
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

    // Reads an entry's next piece straight into the parser's buffer, without a copy, and parses
    // it; false when the entry is damaged or its XML malformed. `ended` tells when it is over.
    bool feedNext(ZipEntry& entry, bool& ended) {
        constexpr int pieceSize = 64 * 1024;
        void* buffer = XML_GetBuffer(parser_, pieceSize);
        if (!buffer) return false;
        const zip_int64_t got = entry.readInto(buffer, pieceSize);
        if (got < 0) return false;
        ended = got == 0;
        return XML_ParseBuffer(parser_, static_cast<int>(got), ended) != XML_STATUS_ERROR;
    }

    // Parses a whole entry; false when it is missing or damaged.
    bool parseEntry(const ZipArchive& archive, const std::string& name) {
        ZipEntry entry(archive, name);
        if (!entry.isOpen()) return false;
        for (bool ended = false; !ended;)
            if (!feedNext(entry, ended)) return false;
        return true;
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

// A workbook's sheet as a table, whatever its format: its merged ranges are already filled, so no
// hint about empty cells; a worksheet keeps no empty cells at a row's end; a failure names the file.
class WorkbookTable : public TableSource {
public:
    std::string failure() const override { return failure_; }
    std::string noHeaderHint() const override { return hint_; }
    std::string_view emptyCellHint() const override { return {}; }
    bool rowsMayEndEarly() const override { return true; }
    long long linesRead() const override { return linesRead_; }

protected:
    explicit WorkbookTable(std::string path, std::string hint = {})
        : path_(std::move(path)), hint_(std::move(hint)) {}
    // The rest of the sheet cannot be read: the workbook is damaged, unless it failed before.
    void failDamaged() {
        if (failure_.empty()) failure_ = workbookFailure(path_, damaged);
    }

    std::string path_;
    std::string hint_;
    std::string failure_;
    long long linesRead_ = 0;  // the last row's number
};

// The sheet of a zipped workbook (.xlsx, .ods), parsed as its entry streams: the rows the parser
// finishes wait here until the batch asks for the next.
class StreamedSheet : public XmlReader, public WorkbookTable {
public:
    bool next(TableRow& row) override {
        while (ready_.empty() && !ended_) readMore();
        if (ready_.empty()) return false;
        row = std::move(ready_.front());
        ready_.pop_front();
        return true;
    }

protected:
    StreamedSheet(Namespaces namespaces, std::string path, std::unique_ptr<ZipArchive> archive,
                  const std::string& part, std::string hint = {})
        : XmlReader(namespaces), WorkbookTable(std::move(path), std::move(hint)),
          archive_(std::move(archive)), entry_(*archive_, part) {}
    void rowRead(TableRow row) { ready_.push_back(std::move(row)); }
    // The table wanted is over: the rest of the entry is left unread.
    void tableEnded() { tableEnded_ = true; }

private:
    void readMore() {
        if (!entry_.isOpen() || !feedNext(entry_, ended_)) {
            failDamaged();
            ended_ = true;
        }
        ended_ = ended_ || tableEnded_;
    }

    std::unique_ptr<ZipArchive> archive_;
    ZipEntry entry_;
    std::deque<TableRow> ready_;
    bool ended_ = false;
    bool tableEnded_ = false;
};

inline Refusal cellTooLong() {
    return {std::string(refusal::recordTooLong.code),
            concat({refusal::recordTooLong.text, "，单元格超过",
                    numberToText(static_cast<double>(cellTextLimit)), "字节"})};
}

inline std::string sheetNames(const std::vector<std::string>& names) {
    return names.empty() ? std::string("（无）") : joined(names);
}

// Where the header may be when the sheet read has none: the workbook's other sheets.
inline std::string otherSheetsHint(const std::string& read, const std::vector<std::string>& names) {
    std::vector<std::string> others;
    for (const std::string& name : names)
        if (name != read) others.push_back(name);
    if (others.empty()) return concat({"（工作表“", read, "”）"});
    return concat({"（工作表“", read, "”；用 --worksheet 选择其他工作表：", joined(others), "）"});
}

inline std::string noSuchSheet(const std::string& wanted, const std::vector<std::string>& names) {
    return concat({"工作簿中没有名为“", wanted, "”的工作表；有：", sheetNames(names)});
}

// Each format's reader: the worksheet named, or the first, as a table.
OpenedWorkbook openXlsx(const std::string& path, const std::optional<std::string>& worksheet);
OpenedWorkbook openOds(const std::string& path, const std::optional<std::string>& worksheet);
OpenedWorkbook openXls(const std::string& path, const std::optional<std::string>& worksheet);

}  // namespace tarnvik::workbook
