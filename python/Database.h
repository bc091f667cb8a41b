// The classes zeb.Database, zeb.Table and zeb.Record over one held session.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "core/HeldSession.h"

namespace zebpy {

// The session a Database and its Table and Record objects share; gone once
// the database is closed.
class OpenDatabase {
  public:
    OpenDatabase(const std::string &Path, bool ReadOnly);
    // Raises zeb.Error once closed.
    zebtable::HeldSession &Held();
    bool Closed() const { return !held_; }
    const std::string &Path() const { return path_; }
    void Close() { held_.reset(); }

  private:
    std::string path_;
    std::unique_ptr<zebtable::HeldSession> held_;
};

void BindDatabase(pybind11::module_ &Module);

}  // namespace zebpy
