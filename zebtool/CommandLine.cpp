/*
 * Parses one command's arguments in a single left-to-right pass into positional arguments and an
 * ordered list of option names, each with an optional value. Has, Value and Values then search
 * that list; ParseCount checks decimal counts on its own.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>

namespace zebtool {

Arguments::Arguments(const std::vector<std::string> &Args, const std::vector<OptionSpec> &Options) {
    bool optionsEnded = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        std::string arg = Args[i];
        // The short forms are rewritten only before "--", so after it "-h" stays a positional
        // argument.
        if (!optionsEnded && (arg == "-h" || arg == "-V")) arg = arg == "-h" ? "--help" : "--version";
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = arg.find('=');
        // For "--format=csv", equals is 8, so the name is the 6 characters from index 2, "format".
        // Without '=' the whole rest is the name.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const auto spec =
            std::find_if(Options.begin(), Options.end(), [&](const OptionSpec &S) { return S.Name == name; });
        if (name != "help" && name != "version" && spec == Options.end()) throw UsageError("unknown option --" + name);
        // Has searches the options taken so far, so a second occurrence is refused unless its spec
        // is Repeatable. Help and version have no spec, so they fail on a repeat.
        if (Has(name) && (spec == Options.end() || !spec->Repeatable))
            throw UsageError("option --" + name + " given twice");
        const bool takesValue = spec != Options.end() && spec->TakesValue;
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            if (!takesValue) throw UsageError("option --" + name + " takes no value");
            value = arg.substr(equals + 1);
        } else if (takesValue) {
            if (i + 1 >= Args.size()) throw UsageError("option --" + name + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--output --x"
            // sets output to "--x".
            value = Args[++i];
        }
        options_.emplace_back(name, std::move(value));
    }
}

bool Arguments::Has(std::string_view Option) const {
    return std::any_of(options_.begin(), options_.end(), [&](const auto &O) { return O.first == Option; });
}

// A name given several times yields its first value. A flag and an absent option both give
// nullopt, so flags are tested with Has.
std::optional<std::string> Arguments::Value(std::string_view Option) const {
    for (const auto &[name, value] : options_)
        if (name == Option) return value;
    return std::nullopt;
}

std::vector<std::string> Arguments::Values(std::string_view Option) const {
    std::vector<std::string> values;
    for (const auto &[name, value] : options_)
        if (name == Option && value) values.push_back(*value);
    return values;
}

int ParseCount(const std::string &Text, std::string_view What) {
    int value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // The digit check refuses "-5", which from_chars would read. A value past int's range makes
    // from_chars report result_out_of_range, so "99999999999" fails, while "007" yields 7.
    if (Text.empty() || !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }) ||
        error != std::errc() || end != Text.data() + Text.size())
        throw UsageError(std::string(What) + " must be a whole number of 0 or more, not \"" + Text + "\"");
    return value;
}

}  // namespace zebtool
