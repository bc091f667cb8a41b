#include "Values.h"

#include "cells/ExactFloat.h"

namespace py = pybind11;

namespace zebpy {

py::object ToPython(const zebtable::CellValue &Value) {
    using Type = zebtable::CellValue::Type;
    switch (Value.What) {
    case Type::Signed: return py::int_(Value.Signed);
    case Type::Unsigned: return py::int_(Value.Unsigned);
    case Type::Float: return py::float_(Value.Float);
    case Type::Text: break;
    }
    return py::str(Value.Text);
}

std::string ToCellText(py::handle Value, const zebtable::FieldInfo &Field) {
    if (py::isinstance<py::str>(Value)) {
        // A str that is no Unicode text (a lone surrogate) raises
        // UnicodeEncodeError, which names the character and its place.
        Py_ssize_t size = 0;
        const char *text = PyUnicode_AsUTF8AndSize(Value.ptr(), &size);
        if (!text) throw py::error_already_set();
        return std::string(text, static_cast<size_t>(size));
    }
    // A bool is an int to Python, but no value a cell holds.
    if (PyBool_Check(Value.ptr())) throw py::type_error("a cell takes an int, a float or a str, not bool");
    if (PyIndex_Check(Value.ptr())) {
        PyObject *integer = PyNumber_Index(Value.ptr());
        if (!integer) throw py::error_already_set();
        return py::str(py::reinterpret_steal<py::object>(integer));
    }
    if (PyFloat_Check(Value.ptr()) || py::hasattr(Value, "__float__")) {
        const py::float_ number(py::reinterpret_borrow<py::object>(Value));
        if (Field.Kind == zebtable::FieldKind::Float)
            return zebtable::ExactFloatInput(number.cast<double>(), Field.BitCount);
        return py::repr(number);
    }
    throw py::type_error("a cell takes an int, a float or a str, not " +
                         std::string(py::str(Value.get_type().attr("__name__"))));
}

}  // namespace zebpy
