// zeb.diff and zeb.merge: the layer's comparison and three-way merge of
// database files.
#pragma once

#include <pybind11/pybind11.h>

namespace zebpy {

void BindCompare(pybind11::module_ &Module);

}  // namespace zebpy
