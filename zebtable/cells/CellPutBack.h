// The cells a run of checked writes is changing, each with the exact text
// it held before: when a later write of the run fails, they are written
// back, latest first, so that the run changes all of its cells or none
// (a held session keeps no half of a batch or an update).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellReader.h"
#include "core/Tables.h"

namespace zebtable {

class Session;

class CellPutBack {
  public:
    // The session, table and fields must outlive this.
    CellPutBack(Session &Database, const TableInfo &Table);
    ~CellPutBack();

    // Notes the cell's exact text (its very bits) before it is written.
    // Field is the field that the calls by its name reach.
    void Note(const FieldInfo &Field, int Record);
    // Writes every noted cell back as it was, latest first; then forgets them.
    void PutBack();

  private:
    struct Cell {
        const FieldInfo *Field;
        int Record;
        std::string Text;
    };
    CellReader &Reader(const FieldInfo &Field);

    Session &database_;
    const TableInfo &table_;
    std::map<int, CellReader> readers_;  // by field index
    std::vector<Cell> cells_;
};

}  // namespace zebtable
