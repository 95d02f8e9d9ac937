#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// JSON as the program writes it and reads it from other machines: strict (RFC 8259), UTF-8 only,
// nested no deeper than a file of ours ever is, every fault placed by line and column.
namespace tarnvik {

void appendJsonString(std::string& json, std::string_view text);

struct JsonMember;

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    std::string text;  // a string's characters, a number's digits as written, "true" or "false"
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the order written, keys unique

    // The member of that key; nothing when there is none or this is not an object.
    const JsonValue* member(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

struct JsonFault {
    std::size_t line = 1;    // from 1
    std::size_t column = 1;  // from 1, in characters
    std::string_view what;   // in Chinese
};

std::variant<JsonValue, JsonFault> parseJson(std::string_view text);

}  // namespace tarnvik
