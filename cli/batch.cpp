#include "cli/batch.h"

#include "cli/batch_header.h"
#include "cli/batch_rows.h"
#include "cli/text_encoding.h"
#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"
#include "model/option_values.h"
#include "model/refusals.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

// A record longer than this is reported and skipped, so that memory stays bounded whatever the
// file.
constexpr std::size_t recordLimit = 64 * 1024;

std::string tooLongReason() {
    return concat({refusal::recordTooLong.text, "，超过",
                   numberToText(static_cast<double>(recordLimit)), "字节"});
}

std::string lineNumbered(long long line, std::string_view message) {
    return concat({"第", numberToText(static_cast<double>(line)), "行：", message});
}

// Splits one CSV record into fields; a quoted field may hold separators, line feeds and doubled
// quotes. A quote inside an unquoted field is refused: it is most likely the tail of a quoted field
// that was cut off.
const RefusalKind* splitCsvRecord(std::string_view record, char separator,
                                  std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < record.size() && record[i] == '"') {
            ++i;
            while (true) {
                if (i >= record.size()) return &refusal::unclosedQuote;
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
            if (i < record.size() && record[i] != separator) return &refusal::textAfterQuote;
        } else {
            const std::size_t end = std::min(record.find(separator, i), record.size());
            field.assign(record.substr(i, end - i));
            if (field.find('"') != std::string::npos) return &refusal::quoteInUnquoted;
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= record.size()) return nullptr;
        ++i;  // the separator
    }
}

// The separator of a file, from its header line: the one of comma, semicolon and tab that occurs
// most often outside quotes (a comma where none does). Spreadsheets with a European list separator
// write semicolons.
char separatorOf(std::string_view header) {
    std::size_t counts[3] = {0, 0, 0};
    constexpr char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char ch : header) {
        if (ch == '"') quoted = !quoted;
        for (std::size_t k = 0; k < 3; ++k)
            if (!quoted && ch == candidates[k]) ++counts[k];
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return candidates[best];
}

// Excel's first line "sep=;" names the separator; nothing for any other line.
std::optional<char> declaredSeparator(std::string_view line) {
    if (line.size() == 5 && line.starts_with("sep=")) return line[4];
    return std::nullopt;
}

// Follows the quotes of a record byte by byte, to tell whether a line feed ends the record or
// belongs to a quoted field. Quotes, commas and line feeds never occur inside a multibyte
// character, in UTF-8 as in GB18030, so the bytes can be followed before they are decoded.
class QuoteTracker {
public:
    explicit QuoteTracker(char separator) : separator_(separator) {}
    void take(std::string_view bytes) {
        for (char c : bytes) {
            switch (state_) {
                case State::fieldStart:
                    state_ = c == '"'          ? State::quoted
                             : c == separator_ ? State::fieldStart
                                               : State::unquoted;
                    break;
                case State::unquoted:
                    if (c == separator_) state_ = State::fieldStart;
                    break;
                case State::quoted:
                    if (c == '"') state_ = State::quoteInQuoted;
                    break;
                case State::quoteInQuoted:
                    state_ = c == '"'          ? State::quoted
                             : c == separator_ ? State::fieldStart
                                               : State::unquoted;
                    break;
            }
        }
    }
    bool insideQuotes() const { return state_ == State::quoted; }

private:
    enum class State { fieldStart, unquoted, quoted, quoteInQuoted };
    char separator_;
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
    BatchRun(const BatchOptions& options, const std::function<void(std::string_view)>& write,
             const std::function<void(std::string_view)>& report)
        : options_(options), write_(write), report_(report) {}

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
        if (!headerRead_) {
            refuseHeader(refusal::noHeader.text);
            return counts_;
        }
        write_(options_.format == BatchFormat::json ? (wroteRow_ ? "\n]\n" : "]\n") : "");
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
        QuoteTracker quotes(separator_);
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
            if (!headerRead_) return refuseHeader(lineNumbered(recordLine_, tooLongReason()));
            return badRow({}, {std::string(refusal::recordTooLong.code), tooLongReason()});
        }
        const std::optional<std::string> text = decoded(record_);
        if (encodingFailure_ == &refusal::noGb18030) return refuseHeader(refusal::noGb18030.text);
        if (!text) {
            if (!headerRead_)
                return refuseHeader(lineNumbered(recordLine_, encodingFailure_->text));
            return badRow({}, refused(*encodingFailure_));
        }
        if (!headerRead_) {
            if (!counts_.separatorLine && counts_.records == 1) {
                if (const auto declared = declaredSeparator(*text)) {
                    separator_ = *declared;
                    counts_.separatorLine = true;
                    return;
                }
            }
            if (!counts_.separatorLine) separator_ = separatorOf(*text);
        }
        const RefusalKind* broken = splitCsvRecord(*text, separator_, fields_);
        if (!headerRead_) {
            if (broken) return refuseHeader(lineNumbered(recordLine_, broken->text));
            if (isBlank(fields_)) {
                ++counts_.blank;
                return;
            }
            return header();
        }
        if (broken) return badRow({}, refused(*broken));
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
        if (!utf8 && encoding_ != Encoding::utf8 && !gb18030_.available()) {
            encodingFailure_ = &refusal::noGb18030;
            return std::nullopt;
        }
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
                encodingFailure_ = &refusal::neitherEncoding;
                return std::nullopt;
            case Encoding::utf8:
                if (utf8) return std::string(raw);
                encodingFailure_ = &refusal::notUtf8;
                return std::nullopt;
            case Encoding::gb18030:
                if (utf8) {
                    encodingFailure_ = &refusal::utf8InGb18030;
                    return std::nullopt;
                }
                if (auto text = gb18030_.decode(raw)) return text;
                encodingFailure_ = &refusal::notGb18030;
                return std::nullopt;
        }
        return std::nullopt;
    }

    void header() {
        bool chinese = false;
        for (const std::string& name : fields_) {
            const BuildingOption* option = optionForHeader(name);
            const ProjectField* projectField = option ? nullptr : projectFieldForHeader(name);
            const std::string written = trimmed(name);
            if (!option && !projectField && !isResultColumn(written))
                return refuseHeader(lineNumbered(recordLine_, unknownHeaderMessage(written)));
            projectColumns_.push_back(projectField);
            for (const BuildingOption* known : columns_)
                if (option && known == option)
                    return refuseHeader(lineNumbered(
                        recordLine_, refusedWith(refusal::repeatedColumn, written).message));
            columns_.push_back(option);
            headers_.push_back(written);
            chinese = chinese || (option && written == optionCaption(*option, Language::chinese) &&
                                  written != option->name);
        }
        headerRead_ = true;
        language_ = options_.language.value_or(chinese ? Language::chinese : Language::english);
        if (options_.format == BatchFormat::csv) {
            if (options_.byteOrderMark) write_(utf8ByteOrderMark);
            write_(csvHeader(language_));
        } else {
            write_("[");
        }
    }

    // The option a notice concerns, as this file's header names it.
    std::string_view fieldOf(std::string_view control) const {
        const BuildingOption* option = optionOfControl(control);
        if (!option) return {};
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i] == option) return headers_[i];
        return optionCaption(*option, language_);
    }

    void row() {
        const BuildingOption* label = findBuildingOption(optionName::label);
        if (fields_.size() != columns_.size()) {
            // What can be read of the label still names the row.
            std::string_view labelText;
            for (std::size_t i = 0; i < std::min(columns_.size(), fields_.size()); ++i)
                if (columns_[i] == label) labelText = fields_[i];
            return badRow(
                labelText,
                refusedWith(refusal::columnCount,
                            concat({"应为", numberToText(static_cast<double>(columns_.size())),
                                    "，实为", numberToText(static_cast<double>(fields_.size()))})));
        }
        building_.clear();
        rowProject_ = ProjectInfo{};
        for (std::size_t i = 0; i < projectColumns_.size(); ++i)
            if (projectColumns_[i]) rowProject_.*projectColumns_[i]->member = trimmed(fields_[i]);
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i] == label) building_.label = fields_[i];
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i] || columns_[i] == label) continue;
            if (auto refusal = readOptionValue(building_, *columns_[i], fields_[i], headers_[i],
                                               Reading::strict))
                return badRow(building_.label, *refusal, headers_[i]);
        }
        const BuildingOutcome outcome = replay_.replay(building_);
        if (outcome.calculated) {
            ++counts_.computed;
        } else {
            ++counts_.notices;
            report_(lineNumbered(recordLine_, outcome.message));
        }
        emit(options_.format == BatchFormat::csv
                 ? outcomeCsv(outcome, recordLine_, language_)
                 : outcomeJson(outcome, recordLine_, fieldOf(outcome.control)));
        if (options_.eachRow)
            options_.eachRow({recordLine_, building_.label, &outcome, nullptr, &rowProject_});
    }

    void badRow(std::string_view label, const Refusal& why, std::string_view field = {}) {
        ++counts_.badRows;
        report_(lineNumbered(recordLine_, why.message));
        emit(options_.format == BatchFormat::csv ? refusalCsv(recordLine_, label, why)
                                                 : refusalJson(recordLine_, label, why, field));
        if (options_.eachRow) options_.eachRow({recordLine_, label, nullptr, &why, &rowProject_});
    }

    void emit(const std::string& text) {
        if (options_.format == BatchFormat::json) write_(wroteRow_ ? ",\n" : "\n");
        write_(text);
        wroteRow_ = true;
    }

    void refuseHeader(std::string_view why) {
        counts_.headerRefused = true;
        report_(why);
    }

    static std::string trimmed(std::string_view text) {
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) return {};
        return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    }

    const BatchOptions& options_;
    const std::function<void(std::string_view)>& write_;
    const std::function<void(std::string_view)>& report_;
    BatchCounts counts_;
    Encoding encoding_ = Encoding::undecided;
    const RefusalKind* encodingFailure_ = nullptr;  // why the last record could not be decoded
    Gb18030Decoder gb18030_;
    char separator_ = ',';
    bool headerRead_ = false;
    Language language_ = Language::english;
    std::vector<const BuildingOption*> columns_;       // nothing: a result column, not read
    std::vector<std::string> headers_;                 // as the file writes them
    std::vector<const ProjectField*> projectColumns_;  // the columns that give a project field
    ProjectInfo rowProject_;
    std::vector<std::string> fields_;
    std::vector<char> chunk_ = std::vector<char>(8192);
    std::string record_;
    bool recordTooLong_ = false;
    long long recordLine_ = 0;  // the first line of record_
    bool wroteRow_ = false;
    Building building_;
    BuildingReplay replay_;
};

}  // namespace

BatchCounts runBatch(std::istream& input, const BatchOptions& options,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::string_view)>& report) {
    return BatchRun(options, write, report).run(input);
}

}  // namespace tarnvik
