// The user locale on POSIX systems: the one the environment names (LC_ALL,
// LC_NUMERIC, LANG), read with newlocale so that the host program's own
// setlocale choice does not matter.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "uZEB_Locale.h"

namespace zeb {
namespace {

// One environment variable as last seen: "" when unset, else "=" and its
// value, so that an empty value differs from none.
class Remembered {
  public:
    // Whether the variable still has the value remembered; remembers the
    // new one when not.
    bool Unchanged(const char *Name) {
        const char *now = std::getenv(Name);
        const bool same =
            now == nullptr ? value_.empty() : !value_.empty() && std::strcmp(value_.c_str() + 1, now) == 0;
        if (!same) value_ = now == nullptr ? std::string() : "=" + std::string(now);
        return same;
    }

  private:
    std::string value_;
};

char SeparatorOfTheEnvironment() {
    locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return '.';  // the environment names no usable locale
    const char *radix = ::nl_langinfo_l(RADIXCHAR, user);
    const char separator = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
    ::freelocale(user);
    return separator;
}

}  // namespace

char ReadUserDecimalSeparator() {
    // The environment names the locale; reading the locale's data costs an
    // allocation, so it is read again only when one of the names changed.
    static Remembered all, numeric, language;
    static bool known = false;
    static char separator = '.';
    const bool allSame = all.Unchanged("LC_ALL");
    const bool numericSame = numeric.Unchanged("LC_NUMERIC");
    const bool languageSame = language.Unchanged("LANG");
    if (!known || !allSame || !numericSame || !languageSame) {
        separator = SeparatorOfTheEnvironment();
        known = true;
    }
    return separator;
}

char LoadTimeDecimalSeparator() {
    static const char separator = ReadUserDecimalSeparator();
    return separator;
}

}  // namespace zeb
