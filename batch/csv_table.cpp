#include "batch/csv_table.h"

#include "engine/concat.h"
#include "engine/numeric_text.h"
#include "engine/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tarnvik {
namespace {

constexpr std::size_t recordLimit = 64 * 1024;

// Splits one CSV record into the row's cells; a quoted field may hold separators, line feeds and
// doubled quotes. A quote inside an unquoted field is refused: it is most likely the tail of a
// quoted field that was cut off. The cells' texts are assigned in place, so that a row's storage
// serves the next.
const RefusalKind* splitCsvRecord(std::string_view record, char separator, std::vector<Cell>& cells) {
    std::size_t count = 0;
    const auto nextCell = [&]() -> std::string& {
        if (count == cells.size()) cells.emplace_back();
        std::string& text = cells[count++].text;
        text.clear();
        return text;
    };
    std::size_t i = 0;
    while (true) {
        std::string& field = nextCell();
        if (i < record.size() && record[i] == '"') {
            ++i;
            while (true) {
                if (i >= record.size()) return &refusal::unclosedQuote;
                const std::size_t quote = std::min(record.find('"', i), record.size());
                field.append(record.substr(i, quote - i));
                i = quote;
                if (i >= record.size()) continue;
                if (i + 1 < record.size() && record[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            if (i < record.size() && record[i] != separator) return &refusal::textAfterQuote;
        } else {
            // Fields are short: searched a byte at a time, for the separator and a stray quote.
            std::size_t end = i;
            bool quote = false;
            for (; end < record.size() && record[end] != separator; ++end)
                quote = quote || record[end] == '"';
            if (quote) return &refusal::quoteInUnquoted;
            const std::string_view text = record.substr(i, end - i);
            field.assign(text);
            i = end;
        }
        if (i >= record.size()) break;
        ++i;  // the separator
    }
    cells.resize(count);
    for (Cell& cell : cells) {
        if (cell.text.starts_with('\'')) cell.text.erase(0, 1);
        cell.kind = cell.text.empty() ? CellKind::empty : CellKind::text;
    }
    return nullptr;
}

// The separator of a line: the one of comma, semicolon and tab that occurs most often outside
// quotes (a comma where none does). Spreadsheets with a European list separator write semicolons,
// and their "Unicode text" tabs.
char separatorOf(std::string_view line) {
    std::size_t counts[3] = {0, 0, 0};
    constexpr char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char ch : line) {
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
        // Without a quote, the bytes leave a quoted field open, and end any other in the middle
        // of a field or after a separator.
        if (bytes.find('"') == std::string_view::npos) {
            if (state_ == State::quoted || bytes.empty()) return;
            state_ = bytes.back() == separator_ ? State::fieldStart : State::unquoted;
            return;
        }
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

// Never a valid UTF-8 byte: a UTF-16 unit that is no character becomes a record refused as text
// that cannot be read, not a character guessed.
constexpr char notACharacter = '\xFF';

}  // namespace

CsvTable::CsvTable(std::istream& input) : input_(input) {}

std::string_view CsvTable::emptyCellHint() const {
    return "；合并的单元格另存为CSV时，只有第一行有值，其余各行为空";
}

// Reads the next chunk into the buffer: UTF-16 turned into UTF-8, and every line end (CR LF, or
// a lone CR as old Mac programs write) into LF. False when the input has ended.
bool CsvTable::fill() {
    if (endOfInput_) return false;
    input_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    std::string_view bytes(chunk_.data(), static_cast<std::size_t>(input_.gcount()));
    if (bytes.empty()) {
        endOfInput_ = true;
        if (utf16_ != Utf16::no && !utf16Carry_.empty()) buffer_ += notACharacter;
        return false;
    }
    if (!started_) {
        started_ = true;
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
            utf16_ = bytes[0] == '\xFF' ? Utf16::littleEndian : Utf16::bigEndian;
            bytes.remove_prefix(2);
            encoding_ = Encoding::utf8;
        }
    }
    std::string text;
    if (utf16_ != Utf16::no) {
        std::string units = utf16Carry_ + std::string(bytes);
        utf16Carry_.clear();
        const bool little = utf16_ == Utf16::littleEndian;
        const auto unitAt = [&](std::size_t at) {
            const auto a = static_cast<unsigned char>(units[at]);
            const auto b = static_cast<unsigned char>(units[at + 1]);
            return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
        };
        std::size_t at = 0;
        while (at + 1 < units.size()) {
            const char32_t unit = unitAt(at);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (at + 3 >= units.size()) break;  // its low surrogate is in the next chunk
                const char32_t low = unitAt(at + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    at += 4;
                    continue;
                }
                text += notACharacter;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                text += notACharacter;
            } else {
                appendUtf8(text, unit);
            }
            at += 2;
        }
        utf16Carry_ = units.substr(at);
    } else {
        text.assign(bytes);
    }
    buffer_.erase(0, taken_);
    taken_ = 0;
    if (!carriageReturn_ && text.find('\r') == std::string::npos) {
        buffer_ += text;
        return true;
    }
    for (char ch : text) {
        if (carriageReturn_) {
            carriageReturn_ = false;
            if (ch == '\n') continue;
        }
        if (ch == '\r') {
            carriageReturn_ = true;
            buffer_ += '\n';
        } else {
            buffer_ += ch;
        }
    }
    return true;
}

// Takes up to the next line feed, in pieces; false when nothing is left.
template <typename Take>
bool CsvTable::readLine(Take take) {
    bool readAny = false;
    while (true) {
        if (taken_ >= buffer_.size() && !fill()) return readAny;
        if (taken_ >= buffer_.size()) continue;
        readAny = true;
        const std::size_t end = buffer_.find('\n', taken_);
        if (end != std::string::npos) {
            take(std::string_view(buffer_).substr(taken_, end - taken_));
            taken_ = end + 1;
            return true;
        }
        take(std::string_view(buffer_).substr(taken_));
        taken_ = buffer_.size();
    }
}

void CsvTable::keep(std::string_view piece) {
    if (recordTooLong_ || record_.size() + piece.size() > recordLimit)
        recordTooLong_ = true;
    else
        record_.append(piece);
}

// Reads one record into record_: a line, and the lines after it while a quoted field is open.
// Past recordLimit, the bytes are followed but not kept, and the record is marked too long.
bool CsvTable::readRecord() {
    record_.clear();
    recordTooLong_ = false;
    recordLine_ = lines_ + 1;
    QuoteTracker quotes(separator_);
    do {
        const bool read = readLine([&](std::string_view piece) {
            quotes.take(piece);
            keep(piece);
        });
        if (!read) return lines_ >= recordLine_;
        ++lines_;
        if (quotes.insideQuotes()) {
            quotes.take("\n");
            keep("\n");
        }
    } while (quotes.insideQuotes());
    if (recordTooLong_) record_.clear();
    return true;
}

// A record that is ASCII reads alike in both encodings. The first other record decides the
// encoding: UTF-8 if it is valid UTF-8, else GB18030 if it decodes as such; a record valid in
// neither leaves it undecided. A later record that does not fit the decision is refused, never
// read as the wrong characters: in a GB18030 file, a valid UTF-8 record is taken for UTF-8.
std::optional<std::string_view> CsvTable::decoded(std::string_view raw) {
    if (isAscii(raw)) return raw;
    const bool utf8 = isValidUtf8(raw);
    if (!utf8 && encoding_ != Encoding::utf8 && !gb18030_.available()) {
        encodingFailure_ = &refusal::noGb18030;
        return std::nullopt;
    }
    switch (encoding_) {
        case Encoding::undecided:
            if (utf8) {
                encoding_ = Encoding::utf8;
                return raw;
            }
            if (auto text = gb18030_.decode(raw)) {
                encoding_ = Encoding::gb18030;
                decoded_ = std::move(*text);
                return decoded_;
            }
            encodingFailure_ = &refusal::neitherEncoding;
            return std::nullopt;
        case Encoding::utf8:
            if (utf8) return raw;
            encodingFailure_ = &refusal::notUtf8;
            return std::nullopt;
        case Encoding::gb18030:
            if (utf8) {
                encodingFailure_ = &refusal::utf8InGb18030;
                return std::nullopt;
            }
            if (auto text = gb18030_.decode(raw)) {
                decoded_ = std::move(*text);
                return decoded_;
            }
            encodingFailure_ = &refusal::notGb18030;
            return std::nullopt;
    }
    return std::nullopt;
}

bool CsvTable::next(TableRow& row) {
    while (readRecord()) {
        ++records_;
        row.line = recordLine_;
        row.unreadable.reset();
        if (recordLine_ == 1 && record_.starts_with(utf8ByteOrderMark)) {
            record_.erase(0, utf8ByteOrderMark.size());
            encoding_ = Encoding::utf8;
        }
        if (recordTooLong_) {
            row.cells.clear();
            row.unreadable = Refusal{
                std::string(refusal::recordTooLong.code),
                concat({refusal::recordTooLong.text, "，超过",
                        numberToText(static_cast<double>(recordLimit)), "字节"})};
            return true;
        }
        const std::optional<std::string_view> text = decoded(record_);
        if (encodingFailure_ == &refusal::noGb18030) {
            failure_ = refusal::noGb18030.text;
            return false;
        }
        if (!text) {
            row.cells.clear();
            row.unreadable = refused(*encodingFailure_);
            return true;
        }
        if (!separatorKept_) {
            if (!separatorLine_ && records_ == 1) {
                if (const auto declared = declaredSeparator(*text)) {
                    separator_ = *declared;
                    separatorLine_ = true;
                    separatorKept_ = true;
                    continue;
                }
            }
            separator_ = separatorOf(*text);
        }
        if (const RefusalKind* broken = splitCsvRecord(*text, separator_, row.cells)) {
            row.cells.clear();
            row.unreadable = refused(*broken);
        }
        return true;
    }
    return false;
}

}  // namespace tarnvik
