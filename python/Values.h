// Cell values between Python and the layer: a cell's value as a Python int,
// float or str, and a Python value as the text typed into a cell.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "cells/CellValue.h"

namespace zebpy {

pybind11::object ToPython(const zebtable::CellValue &Value);

// The text a value types into a cell of Field: str as it is (so "$"-hex
// and hex input work as in the grid), integers (int, numpy's) in decimal,
// floats into a float field as the exact form of the nearest single (its
// sign of zero and NaN payload kept), into any other field in their
// shortest exact form. Raises TypeError for anything else.
std::string ToCellText(pybind11::handle Value, const zebtable::FieldInfo &Field);

}  // namespace zebpy
