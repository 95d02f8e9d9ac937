#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Stepping through UTF-8 texts, measuring them and checking them: every layer's one set of these.
namespace tarnvik {

// Put before UTF-8 text by programs that want it known as such.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether a byte starts a character (is no continuation byte).
constexpr bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The end of the character that starts at `at`: past its continuation bytes, however many.
std::size_t characterEnd(std::string_view text, std::size_t at);

// Calls `each` with every character of the text, in order.
template <typename Each>
void forEachCharacter(std::string_view text, Each each) {
    for (std::size_t start = 0, end; start < text.size(); start = end) {
        end = characterEnd(text, start);
        each(text.substr(start, end - start));
    }
}

// The length of the valid UTF-8 sequence at `at`, or 0 when none starts there (overlong forms,
// surrogates and code points beyond U+10FFFF are not valid).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
bool isValidUtf8(std::string_view text);
// Whether every byte is below 0x80: plain ASCII, alike in every encoding a file may come in.
bool isAscii(std::string_view text);
void appendUtf8(std::string& text, char32_t code);

// The UTF-16 units a text takes, as a box's length counts them: two for a character beyond the
// first plane.
std::size_t utf16Length(std::string_view utf8);

// The columns a text takes in a terminal: a Chinese character takes two.
std::size_t displayWidth(std::string_view text);

// Whether a text holds a control character, which no line the user typed does.
bool hasControlCharacter(std::string_view text);

}  // namespace tarnvik
