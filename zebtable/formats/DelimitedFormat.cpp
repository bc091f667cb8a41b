#include "DelimitedFormat.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zebtable::formats {
namespace {

// The extension of the path's last component, without its dot, in lower
// case; empty when there is none. A leading dot starts a name, not an
// extension (".csv" is a file named so, without extension).
std::string ExtensionOf(std::string_view Path) {
    const size_t slash = Path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? Path : Path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; });
    return extension;
}

}  // namespace

std::string_view NameOf(DelimitedFormat Format) { return Format == DelimitedFormat::Csv ? "CSV" : "TSV"; }

DelimitedFormat FormatOfPath(std::string_view Path, std::optional<DelimitedFormat> Override) {
    if (Override) return *Override;
    const std::string extension = ExtensionOf(Path);
    if (extension == "csv") return DelimitedFormat::Csv;
    if (extension == "tsv" || extension == "tab" || extension == "txt") return DelimitedFormat::Tsv;
    throw std::invalid_argument("Cannot tell the format of \"" + std::string(Path) +
                                "\" from its name: use the extension .csv for CSV or .tsv, .tab or .txt for "
                                "tab-separated text, or name the format.");
}

}  // namespace zebtable::formats
