// Expressions over a record's fields, for bulk edits: "ATK * 1.1",
// "math.floor(PRIC / 5 + 0.5) * 5", "CLS == 3 and 50 or HP", "NAME:upper()".
//
// An expression is Lua 5.4, run in a sandbox of its own: it sees the
// record's fields by their shown names (numbers as numbers, strings as the
// texts the grid shows), REC the record's number, the base functions an
// expression needs (no loading of code, no global state, no files),
// string, math, table, utf8, and round(x) (half away from zero). Each
// evaluation has an instruction budget and the sandbox a memory cap, and a
// string pattern whose matching could run long is refused before it runs
// (PatternCost.h), so a loop, a huge string or a backtracking pattern ends
// with a reason, never a hang; a global cannot
// be assigned, so one record's evaluation never leaves anything for the
// next. math.random starts from the same seed in every sandbox: the
// preview of an edit and its apply compute the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ActionError.h"

namespace zebtable {

// An expression that cannot be read, or a build without expressions: the
// request itself is wrong, whatever the records hold.
class ExpressionError : public ActionError {
  public:
    using ActionError::ActionError;
};

// A field's value as an expression sees it.
struct FieldValue {
    enum Kind { Integer, Number, String } Type = Integer;
    int64_t IntegerValue = 0;
    double NumberValue = 0;
    std::string Text;
};

// What an evaluation gave.
struct ExpressionValue {
    enum Kind {
        Nil,
        Boolean,
        Integer,
        Number,
        String,
        Other,     // a table or a function: Text names the type
        Failed,    // the expression raised an error: Text says why
        OverLimit  // the budget or the memory cap ran out: Text says which
    } Type = Nil;
    bool BooleanValue = false;
    int64_t IntegerValue = 0;
    double NumberValue = 0;
    std::string Text;
};

// The record an evaluation reads: the value of a field by its position in
// the list of names the sandbox was made with.
class RecordFields {
  public:
    virtual ~RecordFields() = default;
    virtual FieldValue Value(size_t Field) = 0;
};

struct ExpressionLimits {
    uint64_t Instructions = 1'000'000;  // per evaluation
    size_t MemoryBytes = size_t{64} << 20;
};

class ExpressionSandbox {
  public:
    // FieldNames: the names an expression reads fields by (the first of a
    // name is the one read).
    explicit ExpressionSandbox(const std::vector<std::string> &FieldNames, ExpressionLimits Limits = {});
    ~ExpressionSandbox();
    ExpressionSandbox(const ExpressionSandbox &) = delete;
    ExpressionSandbox &operator=(const ExpressionSandbox &) = delete;

    // Compiles Text, one expression; its number for Evaluate. Raises
    // ExpressionError saying why when Text is no expression.
    size_t Compile(std::string_view Text);

    // Evaluates expression Index for record Record, reading the fields it
    // names from Fields.
    ExpressionValue Evaluate(size_t Index, int32_t Record, RecordFields &Fields);

    // Lua's state and the functions it calls back, defined where Lua is.
    struct State;

  private:
    std::unique_ptr<State> state_;
};

// Whether this build evaluates expressions; a build without them raises
// ExpressionError from the sandbox's constructor.
bool ExpressionsAvailable();

}  // namespace zebtable
