// The arguments of one command: its positional arguments and its options.
// Options are long ("--name", "--name VALUE" or "--name=VALUE") and may come
// anywhere; "--" ends them, so that a value may begin with "--". "-h" is
// "--help" and "-V" "--version"; a lone "-" (standard input or output) and
// negative numbers ("-5") are positional arguments.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zebtool {

// Wrong usage: the message says what is wrong; the tool adds the usage line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view Name;  // without the leading "--"
    bool TakesValue = false;
    bool Repeatable = false;  // may be given more than once (Values)
};

class Arguments {
  public:
    // Raises UsageError for an option the command does not take, an option
    // given twice, or a value missing or given to an option without one.
    // "--help" and "--version" are always taken.
    Arguments(const std::vector<std::string> &Args, const std::vector<OptionSpec> &Options);

    const std::vector<std::string> &Positional() const { return positional_; }
    const std::string &At(size_t Index) const { return positional_.at(Index); }
    bool Has(std::string_view Option) const;
    std::optional<std::string> Value(std::string_view Option) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> Values(std::string_view Option) const;
    bool HelpAsked() const { return Has("help"); }
    bool VersionAsked() const { return Has("version"); }

  private:
    std::vector<std::string> positional_;
    std::vector<std::pair<std::string, std::optional<std::string>>> options_;
};

// A record number or count given on the command line: decimal digits only.
// Raises UsageError naming What otherwise.
int ParseCount(const std::string &Text, std::string_view What);

}  // namespace zebtool
