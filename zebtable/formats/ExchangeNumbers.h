// Numbers as the exchange formats write them: always '.' as the decimal
// separator, whatever the locale, through std::to_chars.
#pragma once

#include <cstdint>
#include <string>

namespace zebtable::formats {

void AppendInteger(std::string &Out, int64_t Value);
void AppendUnsigned(std::string &Out, uint64_t Value);

// The shortest text that reads back as exactly Value as a single-precision
// float ("0.1", "1e+20", "-3.4028235e+38"); "inf", "-inf" or "nan" when Value
// is not finite.
void AppendFloat(std::string &Out, float Value);

// A spreadsheet cell's number as a person expects to read it: a whole number
// below 2^63 in magnitude in all its digits, without a decimal point ("42",
// "-7", "4611686018427387904"); anything else as a text that reads back as
// exactly Value, the shortest in plain decimals from 1e-7 to below 1e21
// ("0.1", "123.45", "0.00000015", "100000000000000000000") and in scientific
// notation beyond ("1e-08", "1.5e+300"); "inf", "-inf" or "nan" when Value
// is not finite.
std::string CellNumberText(double Value);

}  // namespace zebtable::formats
