// One action's use of a database file. Front ends keep no database open
// between actions: an action opens the file by its path, works through the
// handle and closes it before it returns, whatever happens in between, so
// what a front end shows is the file's content on disk.
#pragma once

#include <cstdint>
#include <string>

namespace zebtable {

class Session {
  public:
    // Opens the file at Path (in the file system's encoding). Raises
    // FileActionError ("The database file ... cannot be opened.") when the
    // library cannot load it, and std::logic_error when another action of
    // this process still holds the same file open: the library would hand
    // out the same handle, and the inner action's close would end the outer.
    explicit Session(std::string Path);
    // Closes the database; what was not saved is dropped.
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    int32_t Handle() const { return handle_; }
    const std::string &Path() const { return path_; }

    // Writes the database back to its file. Raises FileActionError when the
    // file could not be replaced; the file on disk is then as it was.
    void Save();

  private:
    std::string path_;
    int32_t handle_;
};

}  // namespace zebtable
