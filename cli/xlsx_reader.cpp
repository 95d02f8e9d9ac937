// Office Open XML workbooks (.xlsx, as Excel and WPS save them).
#include "cli/workbook_parts.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"

#include <map>
#include <memory>

namespace tarnvik::workbook {
namespace {

// The workbook's sheets in order, where each one's part is, and whether it counts days from 1904.
class XlsxWorkbook final : public XmlReader {
public:
    // The relation is the sheet's relationship id, which XlsxRelations::targets turns into the
    // path of the sheet's part in the archive.
    struct Sheet {
        std::string name, relation;
    };
    std::vector<Sheet> sheets;
    // Only "1" or "true" turn it on; an absent or other date1904 value leaves days counted from
    // 1900.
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
            // A sheet missing its name or id is skipped, so it takes no place in the list of names
            // or in the choice of sheet.
            if (sheetName && id) sheets.push_back({sheetName, id});
        }
    }
};

// Reads the workbook's relationships, turning each target into a path inside the archive.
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
        // A target starting with '/' is rooted at the package, so "/xl/styles.xml" becomes
        // "xl/styles.xml"; any other is taken relative to xl/, so "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml".
        part = part.starts_with('/') ? part.substr(1) : concat({"xl/", part});
        targets[id] = part;
        if (type) {
            const std::string_view whole(type);
            // The key is the text after the type's last '/', such as "sharedStrings" or "styles";
            // a type with no '/' is kept whole, since npos plus one is 0. A later relation of the
            // same type replaces an earlier one.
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
        // Custom formats are stored by their id as text, so an xf can only find the ones read
        // before it.
        if (name == "numFmt") {
            const XML_Char* id = attribute(attributes, "numFmtId");
            const XML_Char* code = attribute(attributes, "formatCode");
            if (id && code) formats_[std::string(id)] = code;
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "xf" && inCellFormats_) {
            const XML_Char* id = attribute(attributes, "numFmtId");
            // A missing numFmtId counts as format 0, and an id that is not a number passes 0 as
            // the built-in id, with whatever custom code is stored under its text.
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

// The shared strings: each <si>'s text, its runs joined, its phonetic guides left out. Read, as
// the worksheet is, by the names as written: every reader takes an element's local name alone, and
// resolving each name's namespace would copy the namespace into every name.
class XlsxSharedStrings final : public XmlReader {
public:
    XlsxSharedStrings() : XmlReader(Namespaces::asWritten) {}
    std::vector<std::string> strings;
    bool tooLarge = false;

protected:
    void start(std::string_view name, const XML_Char**) override {
        if (name == "si") current_.clear();
        // A counter rather than a flag, so the text of every t inside an rPh stays out until the
        // outermost rPh closes.
        if (name == "rPh") ++phonetic_;
        if (name == "t") inText_ = true;
    }
    void end(std::string_view name) override {
        if (name == "si") {
            // The total counts the texts as kept across all strings. Once it passes
            // sharedTextLimit, tooLarge stays set and this string and every later one are stored
            // empty, so indices still line up while openXlsx refuses the workbook.
            total_ += current_.size();
            tooLarge = tooLarge || total_ > sharedTextLimit;
            strings.push_back(tooLarge ? std::string() : current_);
        }
        if (name == "rPh") --phonetic_;
        if (name == "t") inText_ = false;
    }
    void text(std::string_view piece) override {
        // Pieces stop being added once a string has grown past cellTextLimit, so it stays
        // detectably over the limit while its size is capped at the limit plus one piece.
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
        // The sheet is read in pieces: a missing value is a read failure, and an empty piece marks
        // the end of the entry.
        ZipEntry entry(archive, part);
        if (!entry.isOpen()) return false;
        std::string window;  // the sheet's text not yet searched, and the list once it starts
        std::size_t start = std::string::npos;
        while (true) {
            const auto piece = entry.read();
            if (!piece) return false;
            if (piece->empty()) break;
            window.append(*piece);
            // Until the list is found, only the last 64 characters are carried over, so a start
            // tag split across two pieces is still found once the next piece arrives.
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
            // The list alone is held whole; when it grows past sharedTextLimit the sheet is
            // refused.
            if (start != std::string::npos && window.size() > sharedTextLimit) return false;
        }
        // A sheet with no list has no merged ranges, and that is no failure.
        if (start == std::string::npos) return true;
        // The list's end tag: "</mergeCells>" or "</x:mergeCells>".
        for (std::size_t end = window.find("mergeCells>"); end != std::string::npos;
             end = window.find("mergeCells>", end + 1)) {
            const std::size_t open = window.rfind('<', end);
            if (open != std::string::npos && open + 1 < window.size() && window[open + 1] == '/')
                return feed("<list>", false) && feed(window.substr(0, end + 11), false) &&
                       feed("</list>", true);
        }
        // A list that opens but never closes is fed nothing: no ranges, but still counted as read.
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
        // For ref "B2:C4" the range is rows 2 to 4 and columns 2 to 3. A single cell with no
        // colon, or a reference that cannot be read, adds nothing.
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
            // A '<' followed by '/' opens a closing tag and is skipped.
            if (open == std::string::npos || text[open + 1] == '/') continue;
            const std::string_view name = std::string_view(text).substr(open + 1, at - open - 1);
            // The text between '<' and the word must be empty or a prefix ending in ':' with no
            // space, '>', '/' or quote, so "<x:mergeCells" matches. A "mergeCells" inside some
            // other tag's attributes is passed over.
            if (name.empty() || (name.back() == ':' && name.find_first_of(" >/\"") ==
                                                            std::string_view::npos))
                return open;
        }
        return std::string::npos;
    }
};

// A worksheet's rows, parsed as its entry streams.
class XlsxSheet final : public StreamedSheet {
public:
    XlsxSheet(std::string path, std::unique_ptr<ZipArchive> archive, const std::string& part,
              std::vector<std::string> strings, std::vector<bool> dateStyles, bool from1904,
              MergedRanges merges, std::string hint)
        : StreamedSheet(Namespaces::asWritten, std::move(path), std::move(archive), part,
                        std::move(hint)),
          strings_(std::move(strings)), dateStyles_(std::move(dateStyles)), from1904_(from1904),
          merges_(std::move(merges)) {}

protected:
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            const XML_Char* r = attribute(attributes, "r");
            // A row without its number, or with one out of order, follows the one before.
            const double number = (r ? parseStrictNumber(r) : std::nullopt).value_or(0);
            row_ = {};
            row_.cells.reserve(rowWidth_);
            row_.line = number > static_cast<double>(linesRead_) &&
                                number <= static_cast<double>(lastRow)
                            ? static_cast<long long>(number)
                            : linesRead_ + 1;
            linesRead_ = row_.line;
            column_ = 0;
        } else if (name == "c") {
            const XML_Char* r = attribute(attributes, "r");
            const auto reference = r ? readCellReference(r) : std::nullopt;
            // After a cell in column 3, "E7" gives column 5, while "B7" or no r gives column 4.
            // The column always grows within a row.
            column_ = reference && reference->column > column_ ? reference->column : column_ + 1;
            const XML_Char* type = attribute(attributes, "t");
            type_ = type ? type : "n";
            const XML_Char* style = attribute(attributes, "s");
            const auto index = style ? parseStrictNumber(style) : std::nullopt;
            // A missing, non-numeric or out-of-range s leaves the cell without a date format.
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
            // Merged ranges are filled into the row before it is handed on, so each covered cell
            // arrives holding its value.
            merges_.fill(row_.line, row_.cells);
            rowWidth_ = std::max(rowWidth_, row_.cells.size());
            rowRead(std::move(row_));
            row_ = {};
        }
    }

    void text(std::string_view piece) override {
        if (inValue_ && phonetic_ == 0) value_.append(piece);
    }

private:
    void endCell() {
        // Cells beyond lastColumn are dropped without any error.
        if (column_ > lastColumn) return;
        if (value_.tooLong()) {
            row_.unreadable = cellTooLong();
            return;
        }
        // An unreadable value, such as a shared string index outside strings_, marks the whole row
        // as coming from a damaged workbook.
        std::optional<Cell> read = xlsxCell(type_, value_.text(), dateStyle_, from1904_, strings_);
        if (!read) {
            row_.unreadable = refused(refusal::workbookDamaged);
            return;
        }
        // An empty cell is not stored; the next cell's start clears value_.
        if (read->kind == CellKind::empty) return;
        // Because column_ only grows within a row, this resize only ever extends the row, and any
        // gap before the cell is left as default cells.
        row_.cells.resize(static_cast<std::size_t>(column_));
        row_.cells.back() = std::move(*read);
        value_.clear();
    }

    std::vector<std::string> strings_;
    std::vector<bool> dateStyles_;
    bool from1904_;
    MergedRanges merges_;
    TableRow row_;
    std::size_t rowWidth_ = 0;  // the widest row yet: each row's cells are reserved at once
    long long column_ = 0;
    std::string type_;
    bool dateStyle_ = false;
    CellText value_;
    bool inValue_ = false;
    int phonetic_ = 0;
};

}  // namespace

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
        // With no worksheet named, the first sheet is chosen. Otherwise the first sheet whose name
        // matches exactly is chosen.
        if (!chosen && (!worksheet || *worksheet == sheet.name)) chosen = &sheet;
    }
    if (!chosen)
        return {nullptr, workbookFailure(path, worksheet ? noSuchSheet(*worksheet, names)
                                                         : std::string("工作簿中没有工作表"))};
    const auto part = relations.targets.find(chosen->relation);
    if (part == relations.targets.end()) return {nullptr, workbookFailure(path, damaged)};

    XlsxSharedStrings strings;
    // Shared strings and styles are optional: a workbook without them still opens, but a part that
    // is listed and present yet cannot be parsed counts as damage.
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
    // The merges, like every other part, must be read before the archive is moved into the sheet,
    // which then owns it for streaming the rows.
    if (!merges.read(*archive, part->second)) return {nullptr, workbookFailure(path, damaged)};
    auto sheet = std::make_unique<XlsxSheet>(path, std::move(archive), part->second,
                                             std::move(strings.strings),
                                             std::move(styles.dateStyles), book.from1904,
                                             std::move(merges.ranges),
                                             otherSheetsHint(chosen->name, names));
    return {std::move(sheet), {}};
}

}  // namespace tarnvik::workbook
