#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarnvik {

// Decodes GB18030 text to UTF-8 through the system's iconv, opened when first needed, so that a
// system without the conversion still reads UTF-8 files.
class Gb18030Decoder {
public:
    Gb18030Decoder() = default;
    ~Gb18030Decoder();
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    // Whether the system can convert GB18030 at all.
    bool available();
    // The text as UTF-8; nothing when the bytes are not GB18030 or the conversion is unavailable.
    std::optional<std::string> decode(std::string_view text);

private:
    static inline const iconv_t unopened = reinterpret_cast<iconv_t>(-1);
    iconv_t converter_ = unopened;
    bool tried_ = false;
};

}  // namespace tarnvik
