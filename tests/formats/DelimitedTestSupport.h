// What the delimited-text tests share: reading a whole text into rows, from
// memory or through a stream read a few bytes at a time, with the error that
// stopped it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DelimitedReader.h"

namespace zebtest::formats {

using Rows = std::vector<std::vector<std::string>>;

struct ReadOutcome {
    Rows Read;
    std::vector<uint64_t> Lines;  // the line each row starts on
    bool Failed = false;
    uint64_t ErrorLine = 0, ErrorColumn = 0;
    std::string ErrorReason;

    bool operator==(const ReadOutcome &) const = default;
};

// Reads Text from memory (BufferBytes 0) or from a stream BufferBytes at a time.
ReadOutcome ReadText(std::string_view Text, zebtable::formats::DelimitedFormat Format, size_t BufferBytes = 0,
                     zebtable::formats::DelimitedLimits Limits = {});

// The text of a row list as a test message shows it.
std::string Show(const Rows &Table);
void PrintTo(const ReadOutcome &Outcome, std::ostream *Out);

}  // namespace zebtest::formats
