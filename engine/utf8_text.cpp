/*
 * Byte-level UTF-8 helpers for stepping, validating, testing for ASCII, encoding code points, and
 * measuring in UTF-16 units and terminal columns. Stepping, measuring and the control test look
 * only at lead and continuation bits and never validate. utf8SequenceLength does the full check,
 * and isValidUtf8 walks the text with it.
 */
#include "engine/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarnvik {

std::size_t characterEnd(std::string_view text, std::size_t at) {
    // It always moves at least one byte, so a stray continuation byte at `at` still advances. It
    // never goes past the text's end.
    std::size_t end = at + 1;
    while (end < text.size() && !startsCharacter(text[end])) ++end;
    return end;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    // Reading past the end gives 0, which is no continuation byte, so a cut-off sequence reports
    // 0.
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(at);
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 would only encode ASCII in two bytes, so they are excluded.
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = byte(at + 1);
        // After 0xE0 a second byte below 0xA0 is an overlong form. After 0xED a second byte above
        // 0x9F encodes the surrogates U+D800 to U+DFFF.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) return 0;
        return continuation(at + 1) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = byte(at + 1);
        // After 0xF0 a second byte below 0x90 is overlong, and after 0xF4 one above 0x8F passes
        // U+10FFFF. Lead bytes 0xF5 and up fall through to 0.
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) return 0;
        return continuation(at + 1) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool isAscii(std::string_view text) {
    // Eight bytes at a time: a batch asks this of every record.
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        // The mask tests the top bit of all eight bytes at once, so byte order does not matter,
        // and memcpy avoids any unaligned read.
        if (word & 0x8080808080808080u) return false;
    }
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
    return true;
}

// Each branch emits the smallest form. For example, U+4E2D becomes E4 B8 AD.
void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (char byte : utf8) {
        if (startsCharacter(byte)) ++units;
        // Every lead byte counts one, and a four-byte lead adds a second unit for the surrogate
        // pair. So "a", U+4E2D and U+1F600 give 1 + 1 + 2 = 4.
        if (static_cast<unsigned char>(byte) >= 0xF0) ++units;  // beyond the first plane: two
    }
    return units;
}

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (char byte : text)
        if (startsCharacter(byte)) width += static_cast<unsigned char>(byte) < 0x80 ? 1 : 2;
    return width;
}

bool hasControlCharacter(std::string_view text) {
    // Tab, carriage return and line feed count, as does DEL. Bytes from 0x80 up never do.
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
}

}  // namespace tarnvik
