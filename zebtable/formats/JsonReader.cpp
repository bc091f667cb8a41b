#include "formats/JsonReader.h"

#include "formats/Utf8.h"

namespace zebtable::formats {
namespace {

class JsonParser {
  public:
    explicit JsonParser(std::string_view Text) : text_(Text) {}

    JsonValue ReadDocument() {
        SkipSpace();
        // Depth 0 here makes the outermost array or object depth 1, so MaxJsonDepth levels pass
        // and one more fails.
        JsonValue value = ReadValue(0);
        SkipSpace();
        if (at_ < text_.size()) Fail("unexpected text after the JSON value");
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string &What) const { throw JsonSyntaxError(line_, column_, What); }

    bool AtEnd() const { return at_ >= text_.size(); }
    // Returns '\0' at the end, which a NUL byte in the text also gives, so callers pair it with
    // AtEnd.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    // Only LF starts a line; CR and every byte of a multi-byte character count one column. Must
    // not be called at the end.
    void Advance() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++at_;
    }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) Advance();
    }

    void Expect(char C, const char *What) {
        if (Peek() != C || AtEnd()) Fail(std::string("expected ") + What);
        Advance();
    }

    JsonValue ReadValue(size_t Depth) {
        JsonValue value;
        // Taken before any byte is consumed, so it is the value's first byte.
        value.Line = line_;
        value.Column = column_;
        if (AtEnd()) Fail("expected a value, found the end of the text");
        switch (Peek()) {
        case '{': ReadObject(value, Depth + 1); break;
        case '[': ReadArray(value, Depth + 1); break;
        case '"':
            value.Type = JsonValue::Kind::String;
            value.Text = ReadString();
            break;
        case 't': ReadWord("true", value, JsonValue::Kind::Boolean, true); break;
        case 'f': ReadWord("false", value, JsonValue::Kind::Boolean, false); break;
        case 'n': ReadWord("null", value, JsonValue::Kind::Null, false); break;
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                value.Type = JsonValue::Kind::Number;
                value.Text = ReadNumber();
            } else {
                Fail(std::string("unexpected character '") + Peek() + "'");
            }
        }
        return value;
    }

    void ReadWord(std::string_view Word, JsonValue &Value, JsonValue::Kind Type, bool Boolean) {
        // substr stops at the end of the text, so a word cut short, as "tru", fails the
        // comparison.
        if (text_.substr(at_, Word.size()) != Word)
            Fail("unexpected word; expected true, false, null, a number, a string, an array or an object");
        for (size_t i = 0; i < Word.size(); ++i) Advance();
        Value.Type = Type;
        Value.Boolean = Boolean;
    }

    void ReadObject(JsonValue &Value, size_t Depth) {
        // Checked before the bracket is consumed, so the error points at the bracket one level too
        // deep.
        if (Depth > MaxJsonDepth) Fail("nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
        Value.Type = JsonValue::Kind::Object;
        Advance();  // {
        SkipSpace();
        if (Peek() == '}' && !AtEnd()) {
            Advance();
            return;
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"' || AtEnd()) Fail("expected a member name in double quotes");
            // Taken before ReadString moves on, so a duplicate is reported at the opening quote of
            // its second name.
            const uint32_t line = line_, column = column_;
            std::string name = ReadString();
            for (const auto &member : Value.Members)
                if (member.Name == name)
                    throw JsonSyntaxError(line, column, "the member \"" + name + "\" is named twice");
            SkipSpace();
            Expect(':', "':' after the member name");
            SkipSpace();
            // Same Depth: ReadValue adds one only when the member is itself an array or object.
            JsonValue member = ReadValue(Depth);
            Value.Members.push_back({std::move(name), std::move(member)});
            SkipSpace();
            if (Peek() == ',' && !AtEnd()) {
                Advance();
                continue;
            }
            Expect('}', "',' or '}' after a member");
            return;
        }
    }

    void ReadArray(JsonValue &Value, size_t Depth) {
        if (Depth > MaxJsonDepth) Fail("nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
        Value.Type = JsonValue::Kind::Array;
        Advance();  // [
        SkipSpace();
        if (Peek() == ']' && !AtEnd()) {
            Advance();
            return;
        }
        for (;;) {
            SkipSpace();
            // After a comma a value must follow, so "[1,]" fails at the ']'.
            Value.Items.push_back(ReadValue(Depth));
            SkipSpace();
            if (Peek() == ',' && !AtEnd()) {
                Advance();
                continue;
            }
            Expect(']', "',' or ']' after an array item");
            return;
        }
    }

    unsigned HexDigit() {
        const char c = Peek();
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else Fail("expected four hex digits after \\u");
        Advance();
        return digit;
    }

    char16_t ReadUnit() {
        unsigned unit = 0;
        // Most significant digit first: "00e9" gives 0xE9.
        for (int i = 0; i < 4; ++i) unit = unit * 16 + HexDigit();
        return static_cast<char16_t>(unit);
    }

    std::string ReadString() {
        Advance();  // "
        std::string out;
        Utf16ToUtf8 escaped(out);
        for (;;) {
            if (AtEnd()) Fail("the string is not closed");
            const auto c = static_cast<uint8_t>(Peek());
            if (c == '"') {
                Advance();
                escaped.Finish();
                return out;
            }
            // Raw bytes below 0x20 are refused; only their escapes are allowed.
            if (c < 0x20) Fail("a control character in a string (write it as \\u00XX)");
            if (c == '\\') {
                Advance();
                const char e = Peek();
                // Peek gave '\0' if the text ended after the backslash, so the end is checked
                // before Advance.
                if (AtEnd()) Fail("the string is not closed");
                Advance();
                if (e == 'u') {
                    escaped.Add(ReadUnit());
                    continue;
                }
                escaped.Finish();
                switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: Fail(std::string("unknown escape \\") + e);
                }
                continue;
            }
            escaped.Finish();
            if (c < 0x80) {
                out += static_cast<char>(c);
                Advance();
                continue;
            }
            Utf8Sequence sequence;
            // A byte from 0x80 up must start a valid multi-byte character; its continuation bytes
            // are checked and copied one at a time.
            if (!sequence.Start(c)) Fail("the string is not UTF-8");
            out += static_cast<char>(c);
            Advance();
            while (sequence.Remaining > 0) {
                if (AtEnd() || !sequence.Continue(static_cast<uint8_t>(Peek()))) Fail("the string is not UTF-8");
                out += Peek();
                Advance();
            }
        }
    }

    bool IsDigit() const { return !AtEnd() && Peek() >= '0' && Peek() <= '9'; }

    std::string ReadNumber() {
        const size_t begin = at_;
        if (Peek() == '-') Advance();
        if (!IsDigit()) Fail("expected a digit");
        // A lone zero may be followed only by a fraction or exponent: "0" and "0.5" pass, "01"
        // fails.
        if (Peek() == '0') {
            Advance();
            if (IsDigit()) Fail("a number may not begin with 0");
        } else {
            while (IsDigit()) Advance();
        }
        if (Peek() == '.' && !AtEnd()) {
            Advance();
            if (!IsDigit()) Fail("expected a digit after the decimal point");
            while (IsDigit()) Advance();
        }
        if ((Peek() == 'e' || Peek() == 'E') && !AtEnd()) {
            Advance();
            if (Peek() == '+' || Peek() == '-') Advance();
            if (!IsDigit()) Fail("expected a digit in the exponent");
            while (IsDigit()) Advance();
        }
        // Kept as written, so "-1.5e+3" stays that text.
        return std::string(text_.substr(begin, at_ - begin));
    }

    std::string_view text_;
    size_t at_ = 0;
    uint32_t line_ = 1, column_ = 1;
};

}  // namespace

const JsonValue *JsonValue::Member(std::string_view Name) const {
    // Returns the first match; ReadObject refuses duplicate names, so there is at most one.
    for (const auto &member : Members)
        if (member.Name == Name) return &member.Value;
    return nullptr;
}

JsonValue ReadJson(std::string_view Text) { return JsonParser(Text).ReadDocument(); }

}  // namespace zebtable::formats
