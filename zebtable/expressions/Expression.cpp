#include "expressions/Expression.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <lua.hpp>
#include <string_view>

#include "core/ActionError.h"
#include "core/Messages.h"
#include "expressions/PatternCost.h"

namespace zebtable {
namespace {

// How often the instruction hook runs: the budget is counted in steps of
// this many instructions.
constexpr int HookPeriod = 1000;

// The names of the base library an expression may use; print, load,
// loadstring, dofile, require, collectgarbage, rawset, setmetatable,
// getmetatable, pcall and the rest are left out. pcall would let an
// expression catch the end of its own budget.
constexpr const char *BaseNames[] = {"assert", "error",  "ipairs",   "next",     "pairs", "rawequal",
                                     "rawlen", "select", "tonumber", "tostring", "type"};
// The libraries an expression may use, whole but for the named function.
struct Library {
    const char *Name;
    lua_CFunction Open;
    const char *Left;  // left out
};
constexpr Library Libraries[] = {{LUA_STRLIBNAME, luaopen_string, "dump"},
                                 {LUA_MATHLIBNAME, luaopen_math, nullptr},
                                 {LUA_TABLIBNAME, luaopen_table, nullptr},
                                 {LUA_UTF8LIBNAME, luaopen_utf8, nullptr}};

// The string functions that match patterns: each is called through a guard
// that refuses a call whose matching could run long (PatternCost.h).
struct PatternFunction {
    const char *Name;
    const char *Shown;
    PatternCall Call;
};
constexpr PatternFunction PatternFunctions[] = {{"find", "string.find", PatternCall::Search},
                                                {"match", "string.match", PatternCall::Search},
                                                {"gmatch", "string.gmatch", PatternCall::Gmatch},
                                                {"gsub", "string.gsub", PatternCall::Gsub}};

}  // namespace

struct ExpressionSandbox::State {
    ExpressionLimits Limits;
    size_t Allocated = 0;
    bool OverMemory = false;
    uint64_t Spent = 0;  // instructions of the running evaluation
    bool OverBudget = false;
    bool OverPattern = false;  // a pattern was refused: the message is on the stack
    RecordFields *Fields = nullptr;
    int32_t Record = 0;
    lua_State *Lua = nullptr;
    std::vector<int> Chunks;  // registry references of the compiled expressions
    int Environment = LUA_NOREF;
    // The last field read, and the text of the last message raised.
    FieldValue::Kind Read = FieldValue::Integer;
    int64_t ReadInteger = 0;
    double ReadNumber = 0;
    std::string Pushed;

    static void *Allocate(void *Self, void *Block, size_t Old, size_t New) {
        State &state = *static_cast<State *>(Self);
        const size_t old = Block ? Old : 0;
        if (New == 0) {
            state.Allocated -= old;
            std::free(Block);
            return nullptr;
        }
        // Growth beyond the cap fails; Lua then collects and tries again
        // once before it raises its memory error. Shrinking never fails.
        if (New > old && state.Allocated - old + New > state.Limits.MemoryBytes) {
            state.OverMemory = true;
            return nullptr;
        }
        void *block = std::realloc(Block, New);
        if (!block) return nullptr;
        state.Allocated = state.Allocated - old + New;
        return block;
    }

    static State &Of(lua_State *L) {
        void *self = nullptr;
        lua_getallocf(L, &self);
        return *static_cast<State *>(self);
    }

    static void CountInstructions(lua_State *L, lua_Debug *) {
        State &state = Of(L);
        state.Spent += HookPeriod;
        if (state.Spent <= state.Limits.Instructions) return;
        state.OverBudget = true;
        lua_pushliteral(L, "over budget");  // the reason is made by Evaluate
        lua_error(L);
    }

    // The functions that Lua calls leave by a long jump when they raise an
    // error: no object with a destructor may be alive then, and no C++
    // exception may cross Lua's frames.

    // The environment's __index: REC, then the fields by name (upvalue 1
    // maps a name to its position plus one).
    static int ReadField(lua_State *L) {
        if (PushField(L)) return 1;
        return lua_error(L);  // PushField pushed the reason
    }
    static bool PushField(lua_State *L) {
        State &state = Of(L);
        if (lua_type(L, 2) != LUA_TSTRING) {
            lua_pushnil(L);
            return true;
        }
        size_t length = 0;
        const char *name = lua_tolstring(L, 2, &length);
        if (std::string_view(name, length) == "REC") {
            lua_pushinteger(L, state.Record);
            return true;
        }
        lua_pushvalue(L, 2);
        if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNUMBER) {
            lua_pushnil(L);
            return true;
        }
        const auto field = static_cast<size_t>(lua_tointeger(L, -1) - 1);
        // The value is read into members, so that nothing with a destructor
        // is alive when a push raises Lua's memory error.
        bool read = true;
        try {
            FieldValue value = state.Fields->Value(field);
            state.Read = value.Type;
            state.ReadInteger = value.IntegerValue;
            state.ReadNumber = value.NumberValue;
            state.Pushed.swap(value.Text);
        } catch (const std::exception &Error) {
            read = false;
            state.Pushed = Error.what();
        }
        if (!read || state.Read == FieldValue::String) {
            lua_pushlstring(L, state.Pushed.data(), state.Pushed.size());
            return read;
        }
        if (state.Read == FieldValue::Integer) lua_pushinteger(L, state.ReadInteger);
        else lua_pushnumber(L, state.ReadNumber);
        return true;
    }

    static int RefuseAssignment(lua_State *L) {
        State &state = Of(L);
        try {
            state.Pushed = messages::ExpressionAssigns(luaL_tolstring(L, 2, nullptr));
        } catch (const std::exception &Error) {
            state.Pushed = Error.what();
        }
        lua_pushlstring(L, state.Pushed.data(), state.Pushed.size());
        return lua_error(L);
    }

    // The guard of a string function that matches patterns: upvalue 1 the
    // function, upvalue 2 its place in PatternFunctions.
    static int GuardPattern(lua_State *L) {
        size_t textLength = 0, patternLength = 0;
        const char *text = luaL_checklstring(L, 1, &textLength);
        const char *pattern = luaL_checklstring(L, 2, &patternLength);
        const PatternFunction &function = PatternFunctions[lua_tointeger(L, lua_upvalueindex(2))];
        // find with plain set, or a pattern without special bytes, does
        // not match patterns but searches the bytes.
        const bool plain = function.Name == std::string_view("find") &&
                           (lua_toboolean(L, 4) ||
                            std::string_view(pattern, patternLength).find_first_of(std::string_view("^$*+?.([%-")) ==
                                std::string_view::npos);
        if (!plain && !PatternFits(L, {text, textLength}, {pattern, patternLength}, function)) return lua_error(L);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    // Whether the call's bound is within the budget; if not, the reason is
    // pushed.
    static bool PatternFits(lua_State *L, std::string_view Text, std::string_view Pattern,
                            const PatternFunction &Function) {
        State &state = Of(L);
        try {
            if (PatternCostBound(Text, Pattern, Function.Call) <= PatternStepBudget) return true;
            state.Pushed = messages::ExpressionPatternTooCostly(Function.Shown, Pattern, Text.size());
        } catch (const std::exception &Error) {
            state.Pushed = Error.what();
        }
        state.OverPattern = true;
        lua_pushlstring(L, state.Pushed.data(), state.Pushed.size());
        return false;
    }

    // round(x): the nearest whole number, halves away from zero; an
    // integer when it fits one.
    static int Round(lua_State *L) {
        if (lua_isinteger(L, 1)) {
            lua_settop(L, 1);
            return 1;
        }
        const double rounded = std::round(luaL_checknumber(L, 1));
        lua_Integer whole = 0;
        if (lua_numbertointeger(rounded, &whole)) lua_pushinteger(L, whole);
        else lua_pushnumber(L, rounded);
        return 1;
    }
};

namespace {

// Every call of Lua that may raise an error runs inside a protected call;
// one outside would end the process.

// Builds the environment: the chosen base functions and libraries, round,
// and a metatable that reads fields and refuses assignments. Its registry
// reference is the result.
int MakeEnvironment(lua_State *L) {
    const auto &names = *static_cast<const std::vector<std::string> *>(lua_touserdata(L, 1));
    lua_newtable(L);
    luaL_requiref(L, LUA_GNAME, luaopen_base, 0);
    for (const char *name : BaseNames) {
        lua_getfield(L, -1, name);
        lua_setfield(L, -3, name);
    }
    lua_pop(L, 1);
    for (const Library &library : Libraries) {
        luaL_requiref(L, library.Name, library.Open, 0);
        if (library.Left) {
            lua_pushnil(L);
            lua_setfield(L, -2, library.Left);
        }
        lua_setfield(L, -2, library.Name);
    }
    // The pattern functions through their guards; methods of strings
    // reach the same table.
    lua_getfield(L, -1, LUA_STRLIBNAME);
    for (size_t i = 0; i < std::size(PatternFunctions); ++i) {
        lua_getfield(L, -1, PatternFunctions[i].Name);
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_pushcclosure(L, &ExpressionSandbox::State::GuardPattern, 2);
        lua_setfield(L, -2, PatternFunctions[i].Name);
    }
    lua_pop(L, 1);
    // The same seed in every sandbox, whatever the library chose.
    lua_getfield(L, -1, LUA_MATHLIBNAME);
    lua_getfield(L, -1, "randomseed");
    lua_pushinteger(L, 0);
    lua_call(L, 1, 0);
    lua_pop(L, 1);
    lua_pushcfunction(L, &ExpressionSandbox::State::Round);
    lua_setfield(L, -2, "round");

    lua_newtable(L);  // the metatable
    lua_createtable(L, 0, static_cast<int>(names.size()));
    for (size_t i = names.size(); i-- > 0;) {
        // Backwards, so that the first field of a name is the one kept.
        lua_pushinteger(L, static_cast<lua_Integer>(i + 1));
        lua_setfield(L, -2, names[i].c_str());
    }
    lua_pushcclosure(L, &ExpressionSandbox::State::ReadField, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &ExpressionSandbox::State::RefuseAssignment);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
    return 1;
}

// Sets the compiled chunk's _ENV to the environment (its registry
// reference the second argument) and keeps the chunk in the registry; its
// reference is the result.
int KeepChunk(lua_State *L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, lua_tointeger(L, 2));
    lua_setupvalue(L, 1, 1);
    lua_settop(L, 1);
    lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
    return 1;
}

// The message of the error on the stack's top, without the place Lua puts
// before it ("expression:1: "): an expression is one line.
std::string TakeMessage(lua_State *L) {
    std::string message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    constexpr std::string_view place = "expression:";
    if (message.starts_with(place)) {
        const size_t colon = message.find(": ", place.size());
        if (colon != std::string::npos && message.find_first_not_of("0123456789", place.size()) == colon)
            message.erase(0, colon + 2);
    }
    return message;
}

}  // namespace

ExpressionSandbox::ExpressionSandbox(const std::vector<std::string> &FieldNames, ExpressionLimits Limits)
    : state_(std::make_unique<State>()) {
    State &state = *state_;
    state.Limits = Limits;
    lua_State *L = lua_newstate(&State::Allocate, &state);
    if (!L) throw ActionError(messages::ExpressionCannotStart(""));
    state.Lua = L;
    lua_pushcfunction(L, &MakeEnvironment);
    lua_pushlightuserdata(L, const_cast<std::vector<std::string> *>(&FieldNames));
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) throw ActionError(messages::ExpressionCannotStart(TakeMessage(L)));
    state.Environment = static_cast<int>(lua_tointeger(L, -1));
    lua_settop(L, 0);
    lua_sethook(L, &State::CountInstructions, LUA_MASKCOUNT, HookPeriod);
}

ExpressionSandbox::~ExpressionSandbox() {
    if (state_->Lua) lua_close(state_->Lua);
}

size_t ExpressionSandbox::Compile(std::string_view Text) {
    State &state = *state_;
    lua_State *L = state.Lua;
    lua_settop(L, 0);
    // An expression, not a chunk: "return" before it, which reports a
    // fault where the text has it. Then in parentheses, which take one
    // value and refuse a text that is blank, a comment or a list.
    const std::string chunk = "return " + std::string(Text);
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=expression", "t") != LUA_OK)
        throw ExpressionError(messages::ExpressionUnreadable(Text, TakeMessage(L)));
    lua_settop(L, 0);
    const std::string single = "return (" + std::string(Text) + "\n)";
    if (luaL_loadbufferx(L, single.data(), single.size(), "=expression", "t") != LUA_OK) {
        lua_settop(L, 0);
        throw ExpressionError(messages::ExpressionUnreadable(Text, messages::ExpressionNotOne));
    }
    lua_pushcfunction(L, &KeepChunk);
    lua_insert(L, 1);
    lua_pushinteger(L, state.Environment);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) throw ActionError(messages::ExpressionCannotStart(TakeMessage(L)));
    state.Chunks.push_back(static_cast<int>(lua_tointeger(L, -1)));
    lua_settop(L, 0);
    return state.Chunks.size() - 1;
}

ExpressionValue ExpressionSandbox::Evaluate(size_t Index, int32_t Record, RecordFields &Fields) {
    State &state = *state_;
    lua_State *L = state.Lua;
    state.Fields = &Fields;
    state.Record = Record;
    state.Spent = 0;
    state.OverBudget = state.OverMemory = state.OverPattern = false;
    lua_settop(L, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, state.Chunks.at(Index));
    const int status = lua_pcall(L, 0, 1, 0);
    ExpressionValue value;
    if (status != LUA_OK) {
        value.Type = state.OverBudget || state.OverPattern || status == LUA_ERRMEM ? ExpressionValue::OverLimit
                                                                                   : ExpressionValue::Failed;
        if (status == LUA_ERRMEM) value.Text = messages::ExpressionOverMemory(state.Limits.MemoryBytes);
        else if (state.OverBudget) value.Text = messages::ExpressionOverBudget(state.Limits.Instructions);
        else value.Text = TakeMessage(L);
        if (value.Text.empty()) value.Text = "the expression raised an error";
        lua_settop(L, 0);
        return value;
    }
    switch (lua_type(L, -1)) {
    case LUA_TNIL: value.Type = ExpressionValue::Nil; break;
    case LUA_TBOOLEAN:
        value.Type = ExpressionValue::Boolean;
        value.BooleanValue = lua_toboolean(L, -1) != 0;
        break;
    case LUA_TNUMBER:
        if (lua_isinteger(L, -1)) {
            value.Type = ExpressionValue::Integer;
            value.IntegerValue = lua_tointeger(L, -1);
        } else {
            value.Type = ExpressionValue::Number;
            value.NumberValue = lua_tonumber(L, -1);
        }
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char *text = lua_tolstring(L, -1, &length);
        value.Type = ExpressionValue::String;
        value.Text.assign(text, length);
        break;
    }
    default:
        value.Type = ExpressionValue::Other;
        value.Text = luaL_typename(L, -1);
        break;
    }
    lua_settop(L, 0);
    return value;
}

bool ExpressionsAvailable() { return true; }

}  // namespace zebtable
