// Writes a JSON array of objects (RFC 8259) to a stream, one object at a
// time and one object per line:
//
//   [
//   {"id":1,"name":"Wolf","speed":1.5,"boss":false},
//   {"id":2,"name":"Bear","speed":null,"boss":true}
//   ]
//
// An empty array is written as "[]". The array may also be the last member of
// one object whose other members come first:
//
//   {"file":"game.db","size":2048,"tables":[
//   {"name":"UNIT","records":4},
//   {"name":"ITEM","records":3}
//   ]}
//
// Strings are written as they are (valid UTF-8 passes through) except that a
// quote, a backslash and each control character below U+0020 are escaped,
// the controls as \u00XX. Integers are written in full, signed or unsigned
// 64-bit. A float is written as the shortest number that reads back as
// exactly the same single-precision value; JSON has no infinities and no
// NaN, so a float that is not finite is written as null. Numbers use '.'
// whatever the locale.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace zebtable::formats {

// Appends Text (UTF-8, which the caller makes sure of) to Out as a JSON
// string, quoted and escaped as the writer below writes strings: for JSON
// that is not an array of flat objects.
void AppendJsonString(std::string &Out, std::string_view Text);

class JsonArrayWriter {
  public:
    // Writes to Output, which must outlive the writer. Nothing is written
    // before the first object or Finish.
    explicit JsonArrayWriter(std::ostream &Output);
    // The array as member ArrayName of an object: the members written before
    // the first BeginObject (or Finish) are that object's own.
    JsonArrayWriter(std::ostream &Output, std::string_view ArrayName);
    JsonArrayWriter(const JsonArrayWriter &) = delete;
    JsonArrayWriter &operator=(const JsonArrayWriter &) = delete;

    // Opens the next object. Calls out of order (an object inside an object,
    // a member outside one but for the enclosing object's, anything after
    // Finish) raise std::logic_error.
    void BeginObject();
    // Members of the open object, in the order written. A name or string that
    // is not valid UTF-8 raises std::invalid_argument naming the member, which
    // is then left out; the object stays open.
    void WriteString(std::string_view Name, std::string_view Value);
    void WriteInteger(std::string_view Name, int64_t Value);
    void WriteUnsigned(std::string_view Name, uint64_t Value);
    void WriteFloat(std::string_view Name, float Value);
    void WriteBoolean(std::string_view Name, bool Value);
    void WriteNull(std::string_view Name);
    // Closes the object and writes it to the stream.
    void EndObject();
    // Closes the array. Without it the text is not complete JSON.
    void Finish();

    // A stream that fails raises std::runtime_error naming the object.

  private:
    // Whether members now are the enclosing object's own.
    bool InHead() const { return enclosed_ && !arrayOpen_ && !finished_; }
    // Ends the enclosing object's own members with the array's name.
    void OpenArray();
    void BeginMember(std::string_view Name);
    // Raises std::invalid_argument unless Text is valid UTF-8; Member is the
    // member's name, or null when Text is the name.
    void RequireUtf8(std::string_view Text, std::string_view Member) const;
    void AppendString(std::string_view Text);
    void Flush();

    std::ostream &output_;
    std::string text_;  // the open object's text, not yet written
    uint64_t objects_ = 0;
    size_t members_ = 0;
    bool inObject_ = false;
    bool finished_ = false;
    bool enclosed_ = false;   // the array is a member of an object
    bool arrayOpen_ = false;  // that object's own members are written
    std::string arrayName_;
};

}  // namespace zebtable::formats
