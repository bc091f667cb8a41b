#include "Columns.h"

#include <pybind11/numpy.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <limits>

#include "Values.h"
#include "cells/CellValue.h"
#include "cells/ExactFloat.h"
#include "cells/TableCells.h"
#include "core/NameText.h"

namespace py = pybind11;
using zebtable::FieldKind;

namespace zebpy {
namespace {

zebtable::TableCells ReadCells(zebtable::HeldSession &Held, const std::string &Table) {
    // Exact texts: a float field not kept as its 32 bits keeps its sign of
    // zero and NaN payload.
    zebtable::ReadOptions options;
    options.Exact = true;
    return zebtable::ReadTableCells(Held.Database(), Held.Table(Table).Index, options);
}

// The Python objects of the values met last, by their low 16 bits: a field
// of 16 bits or fewer makes each of its values once, wider fields reuse
// what repeats. Making millions of objects is where a read's time goes;
// numbers are immutable, so a list may hold one object many times.
class ValueObjects {
  public:
    ValueObjects() : slots_(size_t{1} << 16) {}
    ~ValueObjects() { Clear(); }
    ValueObjects(const ValueObjects &) = delete;
    ValueObjects &operator=(const ValueObjects &) = delete;

    void Clear() {
        for (Slot &slot : slots_) Py_CLEAR(slot.Object);
    }
    // The objects of the next values stand for values of a field of Kind.
    void ForKind(FieldKind Kind) {
        if (Kind != kind_) Clear();
        kind_ = Kind;
    }
    // A new reference to the object of Bits in a field of Kind.
    PyObject *Get(uint32_t Bits, FieldKind Kind) {
        Slot &slot = slots_[Bits & 0xFFFF];
        if (!slot.Object || slot.Bits != Bits) {
            PyObject *made = Kind == FieldKind::Signed  ? PyLong_FromLong(static_cast<int32_t>(Bits))
                             : Kind == FieldKind::Float ? PyFloat_FromDouble(zebtable::WidenFloat(Bits))
                                                        : PyLong_FromUnsignedLong(Bits);
            if (!made) throw py::error_already_set();
            Py_XSETREF(slot.Object, made);
            slot.Bits = Bits;
        }
        Py_INCREF(slot.Object);
        return slot.Object;
    }

  private:
    struct Slot {
        uint32_t Bits = 0;
        PyObject *Object = nullptr;
    };
    std::vector<Slot> slots_;
    FieldKind kind_ = FieldKind::Text;
};

py::list ValueList(std::span<const uint32_t> Values, FieldKind Kind, ValueObjects &Objects) {
    Objects.ForKind(Kind);
    py::list list(Values.size());
    PyObject *raw = list.ptr();
    for (size_t i = 0; i < Values.size(); ++i)
        PyList_SET_ITEM(raw, static_cast<Py_ssize_t>(i), Objects.Get(Values[i], Kind));
    return list;
}

template <typename Element>
py::array ValueArray(std::span<const uint32_t> Values) {
    py::array_t<Element> array(static_cast<py::ssize_t>(Values.size()));
    Element *out = array.mutable_data();
    for (size_t i = 0; i < Values.size(); ++i) out[i] = std::bit_cast<Element>(Values[i]);
    return array;
}

py::list TextList(const zebtable::TableCells &Cells, int Field, FieldKind Kind) {
    const zebtable::TextColumn &texts = Cells.LoadedTexts(Field);
    py::list list(texts.CellCount());
    for (size_t i = 0; i < texts.CellCount(); ++i) {
        const std::string_view text = texts.Cell(i);
        py::object value = Kind == FieldKind::Text ? py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
                                                         text.data(), static_cast<Py_ssize_t>(text.size()), nullptr))
                                                   : ToPython(zebtable::ValueOfCellText(Kind, text));
        if (!value) throw py::error_already_set();
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), value.release().ptr());
    }
    return list;
}

// A column of integers wider than 32 bits, kept as their decimal texts: an
// int64 array for a signed field, uint64 for any other, every digit kept.
template <typename Element>
py::array WideIntegerArray(const zebtable::TextColumn &Texts) {
    py::array_t<Element> array(static_cast<py::ssize_t>(Texts.CellCount()));
    Element *out = array.mutable_data();
    for (size_t i = 0; i < Texts.CellCount(); ++i) {
        const std::string_view text = Texts.Cell(i);
        Element value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        out[i] = value;
    }
    return array;
}

}  // namespace

py::dict ReadColumns(zebtable::HeldSession &Held, const std::string &Table, bool Numpy) {
    const zebtable::TableCells cells = ReadCells(Held, Table);
    py::dict columns;
    ValueObjects objects;
    for (const zebtable::FieldInfo &field : cells.Fields()) {
        if (field.NameOwner != field.Index) continue;  // the calls by its name reach an earlier field
        const py::str name(zebtable::NameText(field.Name));
        if (cells.KeepsValues(field.Index)) {
            const std::span<const uint32_t> values = cells.LoadedValues(field.Index);
            if (!Numpy) columns[name] = ValueList(values, field.Kind, objects);
            else if (field.Kind == FieldKind::Signed) columns[name] = ValueArray<int32_t>(values);
            else if (field.Kind == FieldKind::Float) columns[name] = ValueArray<float>(values);
            else columns[name] = ValueArray<uint32_t>(values);
        } else if (Numpy && field.Kind == FieldKind::Signed) {
            columns[name] = WideIntegerArray<int64_t>(cells.LoadedTexts(field.Index));
        } else if (Numpy && field.Kind == FieldKind::Unsigned) {
            columns[name] = WideIntegerArray<uint64_t>(cells.LoadedTexts(field.Index));
        } else {
            py::list values = TextList(cells, field.Index, field.Kind);
            columns[name] = Numpy ? py::module_::import("numpy").attr("array")(values) : py::object(values);
        }
    }
    return columns;
}

std::vector<int> DeletedRecords(zebtable::HeldSession &Held, const std::string &Table) {
    const zebtable::TableCells cells = ReadCells(Held, Table);
    std::vector<int> deleted;
    for (int record = 0; record < cells.RecordCount(); ++record)
        if (cells.IsDeleted(record)) deleted.push_back(record);
    return deleted;
}

double LayerReadSeconds(zebtable::HeldSession &Held, const std::string &Table, int Repeats) {
    const int index = Held.Table(Table).Index;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < Repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const zebtable::TableCells cells = zebtable::ReadTableCells(Held.Database(), index, {});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (cells.RecordCount() < 0) break;  // keeps the read from being left out
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace zebpy
