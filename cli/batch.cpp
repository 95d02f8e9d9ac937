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
// A record longer than this is reported and skipped, so that memory stays bounded whatever the
// file.
constexpr std::size_t recordLimit = 64 * 1024;

namespace reason {
constexpr std::string_view emptyFile = "文件中没有列名行";
constexpr std::string_view unknownColumn = "未知的列名：";
constexpr std::string_view repeatedColumn = "重复的列名：";
constexpr std::string_view notUtf8 = "不是有效的UTF-8文本";
constexpr std::string_view notGb18030 = "不是有效的GB18030文本";
constexpr std::string_view neitherEncoding = "既不是有效的UTF-8文本，也不是有效的GB18030文本";
constexpr std::string_view utf8InGb18030 = "是UTF-8文本，而前面的行是GB18030文本";
constexpr std::string_view unclosedQuote = "引号字段未闭合";
constexpr std::string_view textAfterQuote = "引号字段之后还有其他字符";
constexpr std::string_view quoteInUnquoted = "未加引号的字段中有引号";
constexpr std::string_view columnCount = "列数与列名行不符：应为";
}  // namespace reason

std::string tooLongReason() {
    return "记录过长，超过" + numberToText(static_cast<double>(recordLimit)) + "字节";
}

std::string lineNumbered(long long line, std::string_view message) {
    return "第" + numberToText(static_cast<double>(line)) + "行：" + std::string(message);
}

// Splits one CSV record into fields; a quoted field may hold commas, line feeds and doubled
// quotes. A quote inside an unquoted field is refused: it is most likely the tail of a quoted field
// that was cut off.
std::optional<std::string_view> splitCsvRecord(std::string_view record,
                                               std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < record.size() && record[i] == '"') {
            ++i;
            while (true) {
                if (i >= record.size()) return reason::unclosedQuote;
                if (record[i] == '"') {
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += record[i++];
            }
            if (i < record.size() && record[i] != ',') return reason::textAfterQuote;
        } else {
            const std::size_t end = std::min(record.find(',', i), record.size());
            field.assign(record.substr(i, end - i));
            if (field.find('"') != std::string::npos) return reason::quoteInUnquoted;
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= record.size()) return std::nullopt;
        ++i;  // the comma
    }
}

// Follows the quotes of a record byte by byte, to tell whether a line feed ends the record or
// belongs to a quoted field. Quotes, commas and line feeds never occur inside a multibyte
// character, in UTF-8 as in GB18030, so the bytes can be followed before they are decoded.
class QuoteTracker {
public:
    void take(std::string_view bytes) {
        for (char c : bytes) {
            switch (state_) {
                case State::fieldStart:
                    state_ = c == '"'   ? State::quoted
                             : c == ',' ? State::fieldStart
                                        : State::unquoted;
                    break;
                case State::unquoted:
                    if (c == ',') state_ = State::fieldStart;
                    break;
                case State::quoted:
                    if (c == '"') state_ = State::quoteInQuoted;
                    break;
                case State::quoteInQuoted:
                    state_ = c == '"'   ? State::quoted
                             : c == ',' ? State::fieldStart
                                        : State::unquoted;
                    break;
            }
        }
    }
    bool insideQuotes() const { return state_ == State::quoted; }

private:
    enum class State { fieldStart, unquoted, quoted, quoteInQuoted };
    State state_ = State::fieldStart;
};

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
        while (readRecord(input)) {
            ++counts_.records;
            if (recordLine_ == 1 && record_.starts_with(utf8ByteOrderMark)) {
                record_.erase(0, utf8ByteOrderMark.size());
                encoding_ = Encoding::utf8;
            }
            this->record();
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
    // Reads one record into record_: a line, and the lines after it while a quoted field is open,
    // each without its line ending. Past recordLimit, the bytes are followed but not kept, and
    // the record is marked too long. False when the input has ended.
    bool readRecord(std::istream& input) {
        record_.clear();
        recordTooLong_ = false;
        recordLine_ = counts_.lines + 1;
        QuoteTracker quotes;
        do {
            if (!readLine(input, quotes)) return counts_.lines >= recordLine_;
            ++counts_.lines;
            if (record_.ends_with('\r')) record_.pop_back();
            if (quotes.insideQuotes()) {
                quotes.take("\n");
                keep("\n");
            }
        } while (quotes.insideQuotes());
        if (recordTooLong_) record_.clear();
        return true;
    }

    // Reads up to the next line feed, in pieces of chunk_'s size; false when nothing is left.
    bool readLine(std::istream& input, QuoteTracker& quotes) {
        bool readAny = false;
        while (true) {
            input.getline(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
            const auto got = static_cast<std::size_t>(input.gcount());
            const bool chunkFull =
                input.fail() && !input.eof() && !input.bad() && got + 1 == chunk_.size();
            if (!chunkFull && got == 0 && input.fail()) return readAny;
            readAny = true;
            // The line feed, when there was one, is counted but not stored.
            const std::size_t stored = chunkFull || input.eof() ? got : got - 1;
            const std::string_view piece(chunk_.data(), stored);
            quotes.take(piece);
            keep(piece);
            if (!chunkFull) return true;
            input.clear();
        }
    }

    void keep(std::string_view piece) {
        if (recordTooLong_ || record_.size() + piece.size() > recordLimit)
            recordTooLong_ = true;
        else
            record_.append(piece);
    }

    void record() {
        if (recordTooLong_) {
            if (columns_.empty()) return refuseHeader(lineNumbered(recordLine_, tooLongReason()));
            return badRow({}, tooLongReason());
        }
        const std::optional<std::string> text = decoded(record_);
        if (!text) {
            if (columns_.empty()) return refuseHeader(lineNumbered(recordLine_, encodingFailure_));
            return badRow({}, encodingFailure_);
        }
        const auto broken = splitCsvRecord(*text, fields_);
        if (columns_.empty()) {
            if (broken) return refuseHeader(lineNumbered(recordLine_, *broken));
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

    // A record that is ASCII reads alike in both encodings. The first other record decides the
    // encoding: UTF-8 if it is valid UTF-8, else GB18030 if it decodes as such; a record valid in
    // neither leaves it undecided. A later record that does not fit the decision is refused, never
    // read as the wrong characters: in a GB18030 file, a valid UTF-8 record is taken for UTF-8.
    std::optional<std::string> decoded(std::string_view raw) {
        bool ascii = true;
        for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) return std::string(raw);
        const bool utf8 = isValidUtf8(raw);
        switch (encoding_) {
            case Encoding::undecided:
                if (utf8) {
                    encoding_ = Encoding::utf8;
                    return std::string(raw);
                }
                if (auto text = gb18030_.decode(raw)) {
                    encoding_ = Encoding::gb18030;
                    return text;
                }
                encodingFailure_ = reason::neitherEncoding;
                return std::nullopt;
            case Encoding::utf8:
                if (utf8) return std::string(raw);
                encodingFailure_ = reason::notUtf8;
                return std::nullopt;
            case Encoding::gb18030:
                if (utf8) {
                    encodingFailure_ = reason::utf8InGb18030;
                    return std::nullopt;
                }
                if (auto text = gb18030_.decode(raw)) return text;
                encodingFailure_ = reason::notGb18030;
                return std::nullopt;
        }
        return std::nullopt;
    }

    void header() {
        for (const std::string& name : fields_) {
            const std::string_view option = optionForHeader(name);
            if (option.empty())
                return refuseHeader(
                    lineNumbered(recordLine_, std::string(reason::unknownColumn) + name));
            for (std::string_view known : columns_)
                if (known == option)
                    return refuseHeader(
                        lineNumbered(recordLine_, std::string(reason::repeatedColumn) + name));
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
        RowOrigin origin{{}, recordLine_};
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
            report_(lineNumbered(recordLine_, notice->message));
        } else {
            ++counts_.computed;
        }
        emit(format_ == BatchFormat::csv ? outcomeCsv(outcome, origin)
                                         : outcomeJson(outcome, origin));
    }

    void badRow(RowOrigin origin, std::string_view why) {
        origin.line = recordLine_;
        ++counts_.badRows;
        report_(lineNumbered(recordLine_, why));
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
    std::string_view encodingFailure_;  // why the last record could not be decoded
    Gb18030Decoder gb18030_;
    std::vector<std::string_view> columns_;
    std::vector<std::string> fields_;
    std::vector<char> chunk_ = std::vector<char>(8192);
    std::string record_;
    bool recordTooLong_ = false;
    long long recordLine_ = 0;  // the first line of record_
    bool wroteRow_ = false;
};

}  // namespace

BatchCounts runBatch(std::istream& input, BatchFormat format,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report) {
    return BatchRun(format, write, report).run(input);
}

}  // namespace tarnvik
