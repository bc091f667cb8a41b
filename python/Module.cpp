// The module zeb._zeb: the front-end layer's sessions, cells, input rules,
// checks, comparisons and merges for Python. Conversions and exceptions
// only; the work is the layer's.
#include <pybind11/pybind11.h>

#include "Columns.h"
#include "Compare.h"
#include "Database.h"
#include "Errors.h"

namespace py = pybind11;

PYBIND11_MODULE(_zeb, Module) {
    Module.doc() = "The game's database files, read and written as the editor does.";
    zebpy::RegisterErrors(Module);
    zebpy::BindDatabase(Module);
    zebpy::BindCompare(Module);
    Module.def(
        "_layer_read_seconds",
        [](const std::string &Path, const std::string &Table, int Repeats) {
            zebtable::HeldSession held(Path, zebtable::Session::Access::Read);
            return zebpy::LayerReadSeconds(held, Table, Repeats);
        },
        py::arg("path"), py::arg("table"), py::arg("repeats") = 5,
        "For benchmarks: the best time in seconds of the layer's own read of a table's cells.");
}
