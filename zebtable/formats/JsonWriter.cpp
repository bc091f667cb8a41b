/*
 * Builds each object's JSON text in the buffer text_ and writes it to the stream only when the
 * object ends, and the closing bracket only on Finish. For an enclosed array, the enclosing
 * object's own members collect in the same buffer, starting with "{", until the first BeginObject
 * or Finish calls OpenArray to add the array's name; they reach the stream together with the first
 * object. The flags inObject_, arrayOpen_ and finished_ enforce the call order: BeginObject,
 * members, EndObject, repeated, then Finish once.
 */
#include "JsonWriter.h"

#include <cmath>
#include <stdexcept>

#include "ExchangeNumbers.h"
#include "Utf8.h"

namespace zebtable::formats {

JsonArrayWriter::JsonArrayWriter(std::ostream &Output) : output_(Output) {}

JsonArrayWriter::JsonArrayWriter(std::ostream &Output, std::string_view ArrayName)
    : output_(Output), text_("{"), enclosed_(true), arrayName_(ArrayName) {}

void JsonArrayWriter::OpenArray() {
    // A comma only when the enclosing object already has members: with none, the text reads
    // {"tables": and the array follows at once.
    if (members_ > 0) text_.push_back(',');
    AppendString(arrayName_);
    text_.push_back(':');
    arrayOpen_ = true;
}

void JsonArrayWriter::BeginObject() {
    if (finished_) throw std::logic_error("JSON object begun after the array was finished");
    if (inObject_) throw std::logic_error("JSON object begun inside another object");
    if (InHead()) OpenArray();
    inObject_ = true;
    // Reset only after InHead's OpenArray, which needs the enclosing object's member count to
    // decide its comma.
    members_ = 0;
    // The first object also opens the array with "[\n{"; each later one starts with a comma and a
    // new line, giving one object per line.
    text_.append(objects_ == 0 ? "[\n{" : ",\n{");
}

void JsonArrayWriter::BeginMember(std::string_view Name) {
    if (!inObject_ && !InHead()) throw std::logic_error("JSON member written outside an object");
    RequireUtf8(Name, {});
    if (members_ > 0) text_.push_back(',');
    ++members_;
    AppendString(Name);
    text_.push_back(':');
}

void JsonArrayWriter::WriteString(std::string_view Name, std::string_view Value) {
    // Both texts are checked before BeginMember appends anything, so an invalid value leaves no
    // name or comma in text_ and the object stays open; outside an object the check is skipped so
    // that BeginMember raises logic_error instead.
    if (inObject_ || InHead()) {
        RequireUtf8(Name, {});
        RequireUtf8(Value, Name);
    }
    BeginMember(Name);
    AppendString(Value);
}

void JsonArrayWriter::WriteInteger(std::string_view Name, int64_t Value) {
    BeginMember(Name);
    AppendInteger(text_, Value);
}

void JsonArrayWriter::WriteUnsigned(std::string_view Name, uint64_t Value) {
    BeginMember(Name);
    AppendUnsigned(text_, Value);
}

void JsonArrayWriter::WriteFloat(std::string_view Name, float Value) {
    BeginMember(Name);
    if (std::isfinite(Value)) {
        AppendFloat(text_, Value);
    } else {
        text_.append("null");
    }
}

void JsonArrayWriter::WriteBoolean(std::string_view Name, bool Value) {
    BeginMember(Name);
    text_.append(Value ? "true" : "false");
}

void JsonArrayWriter::WriteNull(std::string_view Name) {
    BeginMember(Name);
    text_.append("null");
}

void JsonArrayWriter::EndObject() {
    if (!inObject_) throw std::logic_error("JSON object ended without being begun");
    text_.push_back('}');
    inObject_ = false;
    // Counted before Flush, so a stream failure names this object by its number counted from 1.
    ++objects_;
    Flush();
}

void JsonArrayWriter::Finish() {
    if (inObject_) throw std::logic_error("JSON array finished inside an object");
    if (finished_) throw std::logic_error("JSON array finished twice");
    if (InHead()) OpenArray();
    finished_ = true;
    // With no object written, "[]" both opens and closes the array, e.g. {"tables":[]}; otherwise
    // the last object's line ends before the bracket.
    text_.append(objects_ == 0 ? "[]" : "\n]");
    if (enclosed_) text_.push_back('}');
    text_.push_back('\n');
    Flush();
}

void JsonArrayWriter::RequireUtf8(std::string_view Text, std::string_view Member) const {
    const size_t invalid = FindInvalidUtf8(Text);
    if (invalid == std::string_view::npos) return;
    // Inside an object the count adds 1 because objects_ counts only ended objects; outside one
    // the text belongs to the enclosing object. A name is recognised by Member's null data, which
    // the {} default string_view has.
    const std::string where =
        (inObject_ ? "Object " + std::to_string(objects_ + 1) : "The object around the array") +
        (Member.data() == nullptr ? ", the name of a member" : ", member \"" + std::string(Member) + "\"");
    throw std::invalid_argument(where + ": the text is not valid UTF-8 at byte " + std::to_string(invalid) + ".");
}

void JsonArrayWriter::AppendString(std::string_view Text) { AppendJsonString(text_, Text); }

void AppendJsonString(std::string &Out, std::string_view Text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    Out.push_back('"');
    // Example: for a"b the run "a" is copied when the quote is met, then \" is added, and run
    // moves past it to copy "b" at the end.
    size_t run = 0;  // start of the characters copied as they are
    for (size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<uint8_t>(Text[i]);
        // Bytes from 0x20 up, other than quote and backslash, stay in the run unchanged, UTF-8
        // multi-byte sequences included.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        Out.append(Text, run, i - run);
        run = i + 1;
        if (c == '"' || c == '\\') {
            Out.push_back('\\');
            Out.push_back(static_cast<char>(c));
        } else {
            const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0x0F]};
            Out.append(escape, sizeof escape);
        }
    }
    // The run left after the last escape, or the whole text when nothing needed escaping.
    Out.append(Text, run, Text.size() - run);
    Out.push_back('"');
}

void JsonArrayWriter::Flush() {
    output_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    // Cleared whether or not the write succeeded.
    text_.clear();
    if (!output_) {
        // Finish sets finished_ before calling Flush, and that choice picks the message.
        throw std::runtime_error(finished_ ? std::string("Cannot finish the JSON array: the output stream failed.")
                                           : "Cannot write JSON object " + std::to_string(objects_) +
                                                 ": the output stream failed.");
    }
}

}  // namespace zebtable::formats
