// Reads a JSON text (RFC 8259) into a tree of values, for small files that
// people write by hand: every value keeps the line and column where it
// begins, so that a later check can say where a wrong value is, and a text
// that is not JSON raises JsonSyntaxError with the line and column of the
// first byte that is wrong. Nesting is bounded, so that no input, however
// deep, exhausts the stack; numbers are kept as their texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zebtable::formats {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind Type = Kind::Null;
    bool Boolean = false;
    std::string Text;                 // a string's UTF-8, a number's text as written
    std::vector<JsonValue> Items;     // an array's
    std::vector<JsonMember> Members;  // an object's, in the order written
    uint32_t Line = 1, Column = 1;    // where the value begins, both from 1

    // The member Name of an object; null when there is none (or this is no object).
    const JsonValue *Member(std::string_view Name) const;
};

// One member of an object: its name and its value.
struct JsonMember {
    std::string Name;
    JsonValue Value;
};

class JsonSyntaxError : public std::runtime_error {
  public:
    JsonSyntaxError(uint32_t Line, uint32_t Column, const std::string &What)
        : std::runtime_error(What), line_(Line), column_(Column) {}
    uint32_t Line() const { return line_; }
    uint32_t Column() const { return column_; }

  private:
    uint32_t line_, column_;
};

// The deepest nesting of arrays and objects a text may have.
inline constexpr size_t MaxJsonDepth = 64;

// Raises JsonSyntaxError for a text that is not one JSON value (with
// whitespace around it): a byte out of place, a string that is not UTF-8 or
// holds a control character, an object that names a member twice, or
// nesting deeper than MaxJsonDepth. Columns count bytes.
JsonValue ReadJson(std::string_view Text);

}  // namespace zebtable::formats
