// The two delimited text formats: CSV (fields separated by commas, RFC 4180)
// and TSV (separated by tabs, as spreadsheets copy cells). Both quote a field
// the same way: between double quotes, a quote inside written twice.
#pragma once

#include <optional>
#include <string_view>

namespace zebtable::formats {

enum class DelimitedFormat { Csv, Tsv };

constexpr char SeparatorOf(DelimitedFormat Format) { return Format == DelimitedFormat::Csv ? ',' : '\t'; }

// "CSV" or "TSV", for messages.
std::string_view NameOf(DelimitedFormat Format);

// The format of a file: Override when given, otherwise told by the file
// name's extension in any letter case: .csv is CSV; .tsv, .tab and .txt are
// TSV (a spreadsheet's "text" export separates by tabs). Raises
// std::invalid_argument naming the file when there is no override and the
// extension is none of these.
DelimitedFormat FormatOfPath(std::string_view Path, std::optional<DelimitedFormat> Override = std::nullopt);

}  // namespace zebtable::formats
