// The layer's errors as Python exceptions, with the system's messages.
#pragma once

#include <pybind11/pybind11.h>

namespace zebpy {

// zeb.Error (what could not be done), zeb.FileError (a file that could not
// be opened or saved), zeb.MergeConflict (a merge left unwritten); refused
// values are ValueError, missing tables and fields KeyError, missing records
// IndexError.
void RegisterErrors(pybind11::module_ &Module);

// Raises zeb.MergeConflict with Message and the given attributes.
[[noreturn]] void RaiseMergeConflict(const std::string &Message, pybind11::dict Attributes);

}  // namespace zebpy
