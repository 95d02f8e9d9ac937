/*
 * Converts GB18030 bytes to UTF-8 through iconv. The converter is opened once, on first use, and
 * closed when the decoder is destroyed. Each decode resets the converter, converts the whole text,
 * flushes it, and returns the result only if it is valid UTF-8.
 */
#include "batch/text_encoding.h"

#include "engine/utf8_text.h"

namespace tarnvik {

Gb18030Decoder::~Gb18030Decoder() {
    if (converter_ != unopened) iconv_close(converter_);
}

bool Gb18030Decoder::available() {
    if (!tried_) {
        tried_ = true;
        converter_ = iconv_open("UTF-8", "GB18030");
    }
    return converter_ != unopened;
}

std::optional<std::string> Gb18030Decoder::decode(std::string_view text) {
    if (!available()) return std::nullopt;
    // Clears any shift state a failed earlier call left behind.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    std::string decoded;
    // A GB18030 character of up to four bytes takes at most four bytes of UTF-8.
    decoded.resize(text.size() * 4 + 4);
    // iconv takes a non-const input pointer, so the view is copied.
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = decoded.data();
    std::size_t outLeft = decoded.size();
    if (iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(converter_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // Keeps only the bytes that were written.
    decoded.resize(decoded.size() - outLeft);
    if (!isValidUtf8(decoded)) return std::nullopt;
    return decoded;
}

}  // namespace tarnvik
