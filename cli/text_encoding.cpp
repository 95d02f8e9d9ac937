/*
 * Checks that bytes are well-formed UTF-8, and turns GB18030 text into UTF-8 through an iconv
 * converter that each Gb18030Decoder opens once and reuses for every decode. The decoder's output
 * is run through isValidUtf8 before it is handed back.
 */
#include "text_encoding.h"

#include <cerrno>
#include <stdexcept>

namespace tarnvik {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        std::size_t length;
        // Narrowed for some lead bytes below: E0 80 80 fails because after E0 the second byte must
        // be at least A0. Lead bytes C0, C1 and F5 to FF are refused outright.
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
        } else
            return false;
        // A sequence cut off by the end of the text is refused rather than read past the end.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = byte(i + k);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

Gb18030Decoder::Gb18030Decoder() : converter_(iconv_open("UTF-8", "GB18030")) {
    if (converter_ == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("GB18030 conversion is not available");
}

Gb18030Decoder::~Gb18030Decoder() { iconv_close(converter_); }

std::optional<std::string> Gb18030Decoder::decode(std::string_view text) {
    // Resets the converter so that shift state left by an earlier, failed call cannot affect this
    // one.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    std::string decoded;
    // A GB18030 character of up to four bytes takes at most four bytes of UTF-8.
    decoded.resize(text.size() * 4 + 4);
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = decoded.data();
    std::size_t outLeft = decoded.size();
    // The second call flushes any pending output. Any error, including an invalid or incomplete
    // sequence at the end, makes the whole text count as not GB18030.
    if (iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(converter_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    decoded.resize(decoded.size() - outLeft);
    if (!isValidUtf8(decoded)) return std::nullopt;
    return decoded;
}

}  // namespace tarnvik
