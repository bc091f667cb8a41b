// One action's use of a database file. Front ends keep no database open
// between actions: for each action a front end opens a session on the file,
// hands it to the front-end layer's calls (every action takes the session,
// none opens a file of its own) and closes it when the action is done,
// whatever happens in between, so what a front end shows is the file's
// content on disk.
//
// An action that may write says so when it opens the file: it then holds the
// file's writer lock from before the file is read until it is closed, so
// that writers of one file, in this process or any other, take turns and
// none starts from a version another is about to replace. Readers take no
// lock: every save renames a complete file into place. The calls that write
// take a Session that is not const; those that only read take a const one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zebfile {
class WriterLock;
}

namespace zebtable {

class Session {
  public:
    enum class Access { Read, Write };

    // Opens the file at Path (in the file system's encoding); for Write,
    // after taking its writer lock (waiting a while for another writer).
    // Raises FileActionError ("The database file ... cannot be opened: the
    // reason.") when the lock cannot be had or the library cannot load the
    // file, and std::logic_error when another action of this process still
    // holds the same file open: the library would hand out the same handle,
    // and the inner action's close would end the outer.
    Session(std::string Path, Access Mode);
    // Closes the database; what was not saved is dropped.
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The handle for the library's calls that read.
    int32_t Handle() const { return handle_; }
    // The handle for the calls that change the database (in memory until
    // Save): only a session that is not const gives it, so that an action
    // taking a const Session reads and never writes.
    int32_t WriteHandle() { return handle_; }
    const std::string &Path() const { return path_; }
    bool Writable() const { return lock_ != nullptr; }

    // Writes the database back to its file. Raises FileActionError, with
    // the library's reason, when the file could not be replaced (among
    // others: another program changed it since it was read); the file on
    // disk is then as it was. A session opened for Read holds no writer
    // lock and raises std::logic_error: it must not replace the file.
    void Save();

  private:
    std::string path_;
    std::unique_ptr<zebfile::WriterLock> lock_;  // held by a session that may write
    int32_t handle_ = -1;
};

// The library's reason for the last call on this thread that failed; empty
// after one that succeeded.
std::string LastCallError();

}  // namespace zebtable
