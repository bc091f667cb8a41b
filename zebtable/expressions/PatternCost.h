// The most work a string pattern of an expression can cost (string.find,
// match, gmatch, gsub). Lua's matcher backtracks inside one C call, where
// the instruction budget never looks: "a*a*a*b" over 5000 a's takes hours.
// The sandbox refuses a call whose bound here is over PatternStepBudget.
//
// The bound follows the matcher's own way: a repetition (* + -) tries every
// length of the run of its class's bytes in the text, and the rest of the
// pattern after each; a single item right after it only goes on where the
// text has one of its bytes; an unanchored search tries each start. So
// "(%a+)%s+(%d+)" or "(.-),(.-)" on a field's text stays far below the
// budget, while repetitions in a row over one long run are over it.
#pragma once

#include <cstdint>
#include <string_view>

namespace zebtable {

// Each step is one comparison of the matcher, or so: the budget keeps a
// call well below a second.
inline constexpr double PatternStepBudget = 1e8;

enum class PatternCall {
    Search,  // find and match: a leading ^ anchors
    Gsub,    // gsub: a leading ^ anchors
    Gmatch   // gmatch: ^ is an ordinary byte
};

// The bound of steps of Call with Pattern over Text; 0 when the pattern is
// malformed (Lua reports it in its own words). It reads Text at most once
// for each item of the pattern, and not at all when the rough bound is
// under the budget.
double PatternCostBound(std::string_view Text, std::string_view Pattern, PatternCall Call);

}  // namespace zebtable
