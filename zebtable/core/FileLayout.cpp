/*
 * Reads a database file's layout through the library and the file's size from the file system, and
 * raises FileActionError naming the file when either cannot be read. LayoutName turns the layout
 * into the word reports print.
 */
#include "core/FileLayout.h"

#include <filesystem>
#include <system_error>

#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {

std::string_view LayoutName(FileLayout Layout) { return Layout == FileLayout::Crc ? "CRC" : "sum"; }

FileFacts ReadFileFacts(const Session &Database) {
    const int32_t layout = ZEBDatabaseGetLayout(Database.Handle());
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(Database.Path(), error);
    // Both the layout and the size are read before either is checked, so a failure of the library
    // call is reported ahead of a failure to read the size.
    if (layout < 0) throw FileActionError(messages::CannotOpen(Database.Path(), LastCallError()));
    if (error) throw FileActionError(messages::CannotOpen(Database.Path(), error.message()));
    FileFacts facts;
    // Any non-negative result other than the CRC layout counts as the sum layout.
    facts.Layout = layout == ZEB_LAYOUT_CRC ? FileLayout::Crc : FileLayout::Sum;
    facts.Size = static_cast<uint64_t>(size);
    return facts;
}

}  // namespace zebtable
