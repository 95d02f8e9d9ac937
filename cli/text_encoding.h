#pragma once

#include "json_text.h"

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarnvik {

// Decodes GB18030 text to UTF-8; nothing when the bytes are not GB18030.
class Gb18030Decoder {
public:
    Gb18030Decoder();
    ~Gb18030Decoder();
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    std::optional<std::string> decode(std::string_view text);

private:
    iconv_t converter_;
};

}  // namespace tarnvik
