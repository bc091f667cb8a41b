#include "Values.h"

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

std::string ToCellText(py::handle Value) {
    if (py::isinstance<py::str>(Value)) return Value.cast<std::string>();
    if (PyIndex_Check(Value.ptr())) {
        PyObject *integer = PyNumber_Index(Value.ptr());
        if (!integer) throw py::error_already_set();
        return py::str(py::reinterpret_steal<py::object>(integer));
    }
    if (PyFloat_Check(Value.ptr()) || py::hasattr(Value, "__float__"))
        return py::repr(py::float_(py::reinterpret_borrow<py::object>(Value)));
    throw py::type_error("a cell takes an int, a float or a str, not " +
                         std::string(py::str(Value.get_type().attr("__name__"))));
}

}  // namespace zebpy
