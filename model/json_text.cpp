/*
 * Writes JSON strings and reads JSON text into a tree of JsonValue. parseJson hands the text to a
 * Reader, which walks it once by recursive descent with a single cursor, at_. Each read step
 * either moves past its value and returns true, or records a message through failed and returns
 * false, with at_ left on or near the offending place. read then turns that into a JsonFault by
 * counting lines and characters up to at_, and it refuses anything but blanks after the value.
 * Numbers and words keep their text as written, while strings are decoded to UTF-8.
 */
#include "model/json_text.h"

#include "engine/utf8_text.h"

#include <optional>

namespace tarnvik {

void appendJsonString(std::string& json, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    json += '"';
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            json += '\\';
            json += ch;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 0xF];
        } else {
            json += ch;
        }
    }
    json += '"';
}

// A linear search. readObject refuses repeated keys, so the first match is the only one; a value
// that is not an object has no members and gets nullptr.
const JsonValue* JsonValue::member(std::string_view key) const {
    for (const JsonMember& each : members)
        if (each.key == key) return &each.value;
    return nullptr;
}

namespace {

// Deeper than any file the program writes by far, shallow enough for any stack.
constexpr int maxDepth = 32;

namespace fault {
constexpr std::string_view unexpected = "意外的字符";
constexpr std::string_view ended = "内容意外结束";
constexpr std::string_view badEscape = "无效的转义序列";
constexpr std::string_view badNumber = "无效的数";
constexpr std::string_view controlInString = "字符串中有控制字符";
constexpr std::string_view notUtf8 = "不是有效的UTF-8文本";
constexpr std::string_view tooDeep = "嵌套过深";
constexpr std::string_view repeatedKey = "重复的键";
constexpr std::string_view trailing = "JSON之后还有其他内容";
}  // namespace fault

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Stops at the first fault: a value read only in part is dropped, and just the fault is
    // returned.
    std::variant<JsonValue, JsonFault> read() {
        JsonValue value;
        if (!readValue(value, 0)) return faultAt();
        skipBlanks();
        if (at_ < text_.size()) {
            failed(fault::trailing);
            return faultAt();
        }
        return value;
    }

private:
    // Returns false so that each caller can fail in one statement; every path stops at the first
    // call.
    bool failed(std::string_view what) {
        what_ = what;
        return false;
    }

    JsonFault faultAt() const {
        JsonFault found{1, 1, what_};
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++found.line;
                found.column = 1;
            } else if (startsCharacter(text_[i])) {
                ++found.column;
            }
        }
        return found;
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Depth grows only on entering an array or object. Any other first character goes to
    // readNumber, which reports an unexpected character when no digit or minus starts the value.
    bool readValue(JsonValue& value, int depth) {
        skipBlanks();
        if (at_ >= text_.size()) return failed(fault::ended);
        switch (text_[at_]) {
            case '{':
                return readObject(value, depth + 1);
            case '[':
                return readArray(value, depth + 1);
            case '"':
                value.kind = JsonValue::Kind::string;
                return readString(value.text);
            case 't':
                return readWord("true", JsonValue::Kind::boolean, value);
            case 'f':
                return readWord("false", JsonValue::Kind::boolean, value);
            case 'n':
                return readWord("null", JsonValue::Kind::null, value);
            default:
                return readNumber(value);
        }
    }

    // The word is kept as the value's text, so a boolean's truth is later read from "true" or
    // "false".
    bool readWord(std::string_view word, JsonValue::Kind kind, JsonValue& value) {
        if (text_.substr(at_, word.size()) != word) return failed(fault::unexpected);
        at_ += word.size();
        value.kind = kind;
        value.text = word;
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // Relies on readValue having checked that at_ is inside the text. A zero may not lead more
    // digits, so "012" reads as 0, and the 1 then fails as trailing content or as an unexpected
    // character. A lone "-" or "1." is a bad number, while a character that starts no number is
    // unexpected.
    bool readNumber(JsonValue& value) {
        const std::size_t start = at_;
        if (text_[at_] == '-') ++at_;
        if (at_ < text_.size() && text_[at_] == '0')
            ++at_;
        else if (!digits())
            return failed(at_ == start ? fault::unexpected : fault::badNumber);
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits()) return failed(fault::badNumber);
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return failed(fault::badNumber);
        }
        value.kind = JsonValue::Kind::number;
        value.text = text_.substr(start, at_ - start);
        return true;
    }

    // Needs exactly four hex digits, in either case. With fewer than four left it returns nothing
    // without moving the cursor.
    std::optional<char32_t> hexQuad() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char ch = text_[at_++];
            code <<= 4;
            if (ch >= '0' && ch <= '9')
                code |= static_cast<char32_t>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                code |= static_cast<char32_t>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                code |= static_cast<char32_t>(ch - 'A' + 10);
            else
                return std::nullopt;
        }
        return code;
    }

    // Called with at_ just past the backslash. The two tables pair by position: 'n' sits at index
    // 5 of plain, so it gives meant[5], a line feed.
    bool readEscape(std::string& text) {
        if (at_ >= text_.size()) return failed(fault::ended);
        const char kind = text_[at_++];
        constexpr std::string_view plain = "\"\\/bfnrt";
        constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
        if (const std::size_t which = plain.find(kind); which != std::string_view::npos) {
            text += meant[which];
            return true;
        }
        if (kind != 'u') return failed(fault::badEscape);
        const std::optional<char32_t> first = hexQuad();
        if (!first) return failed(fault::badEscape);
        char32_t code = *first;
        if (code >= 0xDC00 && code <= 0xDFFF) return failed(fault::badEscape);
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") return failed(fault::badEscape);
            at_ += 2;
            const std::optional<char32_t> second = hexQuad();
            if (!second || *second < 0xDC00 || *second > 0xDFFF) return failed(fault::badEscape);
            code = 0x10000 + ((code - 0xD800) << 10) + (*second - 0xDC00);
        }
        appendUtf8(text, code);
        return true;
    }

    // Called with at_ on the opening quote. Raw control bytes are refused, and any other byte run
    // is copied as one whole UTF-8 sequence; a length of 0 means no valid sequence starts there.
    bool readString(std::string& text) {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                return true;
            }
            if (byte == '\\') {
                ++at_;
                if (!readEscape(text)) return false;
                continue;
            }
            if (byte < 0x20) return failed(fault::controlInString);
            const std::size_t length = utf8SequenceLength(text_, at_);
            if (length == 0) return failed(fault::notUtf8);
            text.append(text_.substr(at_, length));
            at_ += length;
        }
        return failed(fault::ended);
    }

    bool readArray(JsonValue& value, int depth) {
        // read starts at depth 0 and each container adds one, so 32 nested containers are read and
        // the 33rd is refused.
        if (depth > maxDepth) return failed(fault::tooDeep);
        value.kind = JsonValue::Kind::array;
        ++at_;
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            // The item is appended first and filled in place. After a comma a value must follow,
            // so "[1,]" fails when readNumber meets the ']'.
            value.items.emplace_back();
            if (!readValue(value.items.back(), depth)) return false;
            skipBlanks();
            if (at_ >= text_.size()) return failed(fault::ended);
            const char next = text_[at_++];
            if (next == ']') return true;
            if (next != ',') {
                // Steps back so that the fault's position points at the offending character, not
                // past it.
                --at_;
                return failed(fault::unexpected);
            }
        }
    }

    bool readObject(JsonValue& value, int depth) {
        if (depth > maxDepth) return failed(fault::tooDeep);
        value.kind = JsonValue::Kind::object;
        ++at_;
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipBlanks();
            if (at_ >= text_.size()) return failed(fault::ended);
            if (text_[at_] != '"') return failed(fault::unexpected);
            const std::size_t keyStart = at_;
            std::string key;
            if (!readString(key)) return false;
            if (value.member(key)) {
                // Puts the cursor back on the key's opening quote, so the fault points at the
                // repeated key itself.
                at_ = keyStart;
                return failed(fault::repeatedKey);
            }
            skipBlanks();
            if (at_ >= text_.size()) return failed(fault::ended);
            if (text_[at_] != ':') return failed(fault::unexpected);
            ++at_;
            JsonValue member;
            if (!readValue(member, depth)) return false;
            // Added only after its value is read; keys inside a nested object are checked against
            // that object alone.
            value.members.push_back({std::move(key), std::move(member)});
            skipBlanks();
            if (at_ >= text_.size()) return failed(fault::ended);
            const char next = text_[at_++];
            if (next == '}') return true;
            if (next != ',') {
                --at_;
                return failed(fault::unexpected);
            }
        }
    }

    // A view: the text must outlive the Reader, which parseJson makes and drops within one call.
    std::string_view text_;
    std::size_t at_ = 0;
    // Views one of the fault constants, which have static storage, so a returned JsonFault may
    // keep it.
    std::string_view what_;
};

}  // namespace

// Values own their strings, so the result does not depend on the text once the call returns.
std::variant<JsonValue, JsonFault> parseJson(std::string_view text) { return Reader(text).read(); }

}  // namespace tarnvik
