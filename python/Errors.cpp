/*
 * Creates the module's three exception types and a translator that turns the layer's C++
 * exceptions into Python ones; RaiseMergeConflict raises one of the types with extra attributes.
 * The type pointers are set only by RegisterErrors, and both the translator and RaiseMergeConflict
 * read them, so RegisterErrors must run first.
 */
#include "Errors.h"

#include "core/ActionError.h"
#include "core/HeldSession.h"
#include "cells/TableCells.h"

namespace py = pybind11;

namespace zebpy {
namespace {

PyObject *error = nullptr, *fileError = nullptr, *mergeConflict = nullptr;

// The "zeb." prefix makes Python show the type as zeb.Name. The module takes its own reference,
// and the one PyErr_NewExceptionWithDoc returned stays in the file-scope pointer.
PyObject *NewException(py::module_ &Module, const char *Name, PyObject *Base, const char *Doc) {
    PyObject *type = PyErr_NewExceptionWithDoc((std::string("zeb.") + Name).c_str(), Doc, Base, nullptr);
    if (!type) throw py::error_already_set();
    Module.add_object(Name, py::reinterpret_borrow<py::object>(type));
    return type;
}

}  // namespace

void RegisterErrors(py::module_ &Module) {
    error = NewException(Module, "Error", PyExc_RuntimeError, "An action on a database could not be done.");
    // FileError derives from Error, so catching zeb.Error also catches it; MergeConflict derives
    // from ValueError instead.
    fileError = NewException(Module, "FileError", error, "A database file could not be opened or saved.");
    mergeConflict = NewException(Module, "MergeConflict", PyExc_ValueError,
                                 "A merge left cells in conflict or changes refused; nothing was written.");
    py::register_exception_translator([](std::exception_ptr Thrown) {
        try {
            // Clauses are tried top to bottom, so a type an earlier clause catches never reaches a
            // later one; an exception matching none propagates to pybind11's other translators.
            if (Thrown) std::rethrow_exception(Thrown);
        } catch (const zebtable::CellRefused &Error) {
            PyErr_SetString(PyExc_ValueError, Error.what());
        } catch (const zebtable::NotFound &Error) {
            PyErr_SetString(Error.Missing() == zebtable::NotFound::What::Record ? PyExc_IndexError : PyExc_KeyError,
                            Error.what());
        } catch (const zebtable::FileActionError &Error) {
            PyErr_SetString(fileError, Error.what());
        } catch (const zebtable::ActionError &Error) {
            PyErr_SetString(error, Error.what());
        } catch (const zebtable::LoadCancelled &Error) {
            PyErr_SetString(error, Error.what());
        }
    });
}

void RaiseMergeConflict(const std::string &Message, py::dict Attributes) {
    py::object instance = py::reinterpret_borrow<py::object>(mergeConflict)(Message);
    for (const auto item : Attributes) py::setattr(instance, item.first, item.second);
    PyErr_SetObject(mergeConflict, instance.ptr());
    throw py::error_already_set();
}

}  // namespace zebpy
