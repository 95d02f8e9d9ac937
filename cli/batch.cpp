#include "batch.h"

#include "building_options.h"
#include "numeric_text.h"
#include "outcome_format.h"
#include "text_encoding.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

namespace reason {
constexpr std::string_view emptyFile = "文件中没有列名行";
constexpr std::string_view unknownColumn = "未知的列名：";
constexpr std::string_view repeatedColumn = "重复的列名：";
constexpr std::string_view notUtf8 = "不是有效的UTF-8文本";
constexpr std::string_view notGb18030 = "不是有效的GB18030文本";
constexpr std::string_view unclosedQuote = "引号字段未闭合";
constexpr std::string_view textAfterQuote = "引号字段之后还有其他字符";
constexpr std::string_view columnCount = "列数与列名行不符：应为";
}  // namespace reason

std::string lineNumbered(long long line, std::string_view message) {
    return "第" + numberToText(static_cast<double>(line)) + "行：" + std::string(message);
}

// Splits one CSV line into fields; a quoted field may hold commas and doubled quotes but must end
// on its line.
std::optional<std::string_view> splitCsvLine(std::string_view line,
                                             std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size()) return reason::unclosedQuote;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != ',') return reason::textAfterQuote;
        } else {
            const std::size_t end = std::min(line.find(',', i), line.size());
            field.assign(line.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) return std::nullopt;
        ++i;  // the comma
    }
}

bool isBlank(const std::vector<std::string>& fields) {
    for (const std::string& field : fields)
        if (field.find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

enum class Encoding { undecided, utf8, gb18030 };

class BatchRun {
public:
    BatchRun(BatchFormat format, const std::function<void(std::string_view)>& write,
             const std::function<void(std::string_view)>& report)
        : format_(format), write_(write), report_(report) {}

    BatchCounts run(std::istream& input) {
        std::string raw;
        while (std::getline(input, raw)) {
            ++counts_.lines;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            if (counts_.lines == 1 && raw.starts_with(utf8ByteOrderMark)) {
                raw.erase(0, utf8ByteOrderMark.size());
                encoding_ = Encoding::utf8;
            }
            line(raw);
            if (counts_.headerRefused) return counts_;
        }
        if (columns_.empty()) {
            refuseHeader(reason::emptyFile);
            return counts_;
        }
        write_(format_ == BatchFormat::json ? (wroteRow_ ? "\n]\n" : "]\n") : "");
        return counts_;
    }

private:
    void line(std::string_view raw) {
        const std::optional<std::string> text = decoded(raw);
        if (!text) {
            if (columns_.empty())
                return refuseHeader(lineNumbered(counts_.lines, encodingReason()));
            return badRow({}, encodingReason());
        }
        const auto broken = splitCsvLine(*text, fields_);
        if (columns_.empty()) {
            if (broken) return refuseHeader(lineNumbered(counts_.lines, *broken));
            if (isBlank(fields_)) {
                ++counts_.blank;
                return;
            }
            return header();
        }
        if (broken) return badRow({}, *broken);
        if (isBlank(fields_)) {
            ++counts_.blank;
            return;
        }
        row();
    }

    std::optional<std::string> decoded(std::string_view raw) {
        if (encoding_ == Encoding::undecided) {
            bool ascii = true;
            for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii) return std::string(raw);
            encoding_ = isValidUtf8(raw) ? Encoding::utf8 : Encoding::gb18030;
        }
        if (encoding_ == Encoding::utf8)
            return isValidUtf8(raw) ? std::optional<std::string>(raw) : std::nullopt;
        return gb18030_.decode(raw);
    }

    std::string_view encodingReason() const {
        return encoding_ == Encoding::gb18030 ? reason::notGb18030 : reason::notUtf8;
    }

    void header() {
        for (const std::string& name : fields_) {
            const std::string_view option = optionForHeader(name);
            if (option.empty())
                return refuseHeader(
                    lineNumbered(counts_.lines, std::string(reason::unknownColumn) + name));
            for (std::string_view known : columns_)
                if (known == option)
                    return refuseHeader(
                        lineNumbered(counts_.lines, std::string(reason::repeatedColumn) + name));
            columns_.push_back(option);
        }
        if (format_ == BatchFormat::csv) {
            write_(utf8ByteOrderMark);
            write_(csvHeader());
        } else {
            write_("[");
        }
    }

    void row() {
        RowOrigin origin{{}, counts_.lines};
        if (fields_.size() != columns_.size()) {
            return badRow(origin, std::string(reason::columnCount) +
                                      numberToText(static_cast<double>(columns_.size())) +
                                      "，实为" + numberToText(static_cast<double>(fields_.size())));
        }
        BuildingOptions options;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::string& value = fields_[i];
            if (columns_[i] == optionName::label) {
                origin.label = value;
                continue;
            }
            // A blank choice or a blank count of users takes the default, as a missing column does.
            const bool isText =
                columns_[i] == optionName::total || columns_[i] == optionName::quota;
            if (!isText && value.find_first_not_of(" \t") == std::string::npos) continue;
            if (const auto error = setBuildingOption(options, columns_[i], value))
                return badRow(origin, *error);
        }
        const BuildingOutcome outcome = evaluateBuilding(options);
        if (const auto* notice = std::get_if<BuildingNotice>(&outcome.outcome)) {
            ++counts_.notices;
            report_(lineNumbered(counts_.lines, notice->message));
        } else {
            ++counts_.computed;
        }
        emit(format_ == BatchFormat::csv ? outcomeCsv(outcome, origin)
                                         : outcomeJson(outcome, origin));
    }

    void badRow(RowOrigin origin, std::string_view why) {
        origin.line = counts_.lines;
        ++counts_.badRows;
        report_(lineNumbered(counts_.lines, why));
        emit(format_ == BatchFormat::csv ? badRowCsv(origin, why) : badRowJson(origin, why));
    }

    void emit(const std::string& text) {
        if (format_ == BatchFormat::json) write_(wroteRow_ ? ",\n" : "\n");
        write_(text);
        wroteRow_ = true;
    }

    void refuseHeader(std::string_view why) {
        counts_.headerRefused = true;
        report_(why);
    }

    BatchFormat format_;
    const std::function<void(std::string_view)>& write_;
    const std::function<void(std::string_view)>& report_;
    BatchCounts counts_;
    Encoding encoding_ = Encoding::undecided;
    Gb18030Decoder gb18030_;
    std::vector<std::string_view> columns_;
    std::vector<std::string> fields_;
    bool wroteRow_ = false;
};

}  // namespace

BatchCounts runBatch(std::istream& input, BatchFormat format,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report) {
    return BatchRun(format, write, report).run(input);
}

}  // namespace tarnvik
