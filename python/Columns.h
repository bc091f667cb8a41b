// A whole table read in one go, as Python columns.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "core/HeldSession.h"

namespace zebpy {

// Field name -> the field's values in record order (deleted records
// included, as the grid shows them): lists, or numpy arrays when Numpy is
// set (int32, uint32 or float32 for fields kept as 32 bits).
pybind11::dict ReadColumns(zebtable::HeldSession &Held, const std::string &Table, bool Numpy);

std::vector<int> DeletedRecords(zebtable::HeldSession &Held, const std::string &Table);

// The best of Repeats times, in seconds, of the layer's own read of the
// table's cells in this process, for the benchmark beside columns().
double LayerReadSeconds(zebtable::HeldSession &Held, const std::string &Table, int Repeats);

}  // namespace zebpy
