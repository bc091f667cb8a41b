/*
 * Turns a table name into an export file name, one byte at a time.
 */
#include "exchange/ExportName.h"

namespace zebtable {

std::string ExportFileName(std::string_view TableName, std::string_view Extension) {
    std::string name;
    // Each char is judged alone, so a character stored in two bytes becomes two underscores.
    for (const char c : TableName) {
        const bool safe =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name.push_back(safe ? c : '_');
    }
    if (name.empty()) name.push_back('_');
    name += Extension;
    return name;
}

}  // namespace zebtable
