// One session held open across many reads, checked writes and record
// commands, and saved once at its end: for front ends that run a series of
// actions as one (a script's block). A writing session holds the file's
// writer lock from the first read to the close, as every writer does; the
// file on disk changes only at Save, so a session closed without saving
// leaves it as it was.
//
// Tables and fields are named as the grid shows them (NameText); the calls
// by name reach the first table or field of a name. Every write is checked
// by the input rules, as a typed cell is, with the full stop as decimal
// separator whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cells/CellValue.h"
#include "core/ActionError.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "expressions/TableUpdate.h"

namespace zebtable {

// A table, field or record that the file does not have.
class NotFound : public ActionError {
  public:
    enum class What { Table, Field, Record };
    NotFound(What Missing, const std::string &Message) : ActionError(Message), missing_(Missing) {}
    What Missing() const { return missing_; }

  private:
    What missing_;
};

// Values the input rules refuse: one line per refused value, "table UNIT,
// record 3, field HP: out of range: the field holds 0 to 65535". Nothing was
// written.
class CellRefused : public ActionError {
  public:
    using ActionError::ActionError;
};

// A cell to write: the field by its shown name, the text as typed.
struct NamedCellChange {
    int Record = 0;
    std::string Field;
    std::string Text;
};

class HeldSession {
  public:
    // Raises FileActionError as Session does.
    HeldSession(std::string Path, Session::Access Mode);

    const Session &Database() const { return session_; }
    const std::string &Path() const { return session_.Path(); }
    bool Writable() const { return session_.Writable(); }
    // Something was written since the session opened or last saved.
    bool Changed() const { return changed_; }

    // The tables and fields as the session holds them now.
    std::vector<TableInfo> Tables() const;
    // Raise NotFound when there is no such table or field.
    TableInfo Table(std::string_view Name) const;
    std::vector<FieldInfo> Fields(std::string_view Table) const;
    FieldInfo Field(std::string_view Table, std::string_view Field) const;

    // A cell's text as the grid shows it. Raises NotFound.
    std::string CellText(std::string_view Table, std::string_view Field, int Record) const;
    // A cell's value exactly (CellValue.h): a float's sign of zero and NaN
    // payload too, which its grid text does not show. Raises NotFound.
    CellValue Value(std::string_view Table, std::string_view Field, int Record) const;
    bool IsDeleted(std::string_view Table, int Record) const;

    // Writes the typed Text to the cell; the text the cell shows now. Raises
    // CellRefused (nothing written) when the rules refuse it.
    std::string SetCell(std::string_view Table, std::string_view Field, int Record, std::string_view Text);
    // Checks every change first; when one is refused, raises CellRefused
    // listing them all and writes none. The number of cells that changed.
    size_t SetCells(std::string_view Table, const std::vector<NamedCellChange> &Changes);

    // Fields set by expression (TableUpdate.h) in the held session; the
    // number of cells that changed. Raises CellRefused listing every
    // refusal (nothing written), ExpressionError for an expression that
    // cannot be read.
    size_t Update(const UpdateRequest &Request);
    // The records for which Request.Where holds (RecordsWhere).
    std::vector<int32_t> RecordsWhere(const UpdateRequest &Request) const;

    // Record commands as RecordCommands does them, in the held session.
    int AddRecord(std::string_view Table);
    void RemoveRecord(std::string_view Table, int Record);
    // False when the record already had that state.
    bool SetRecordDeleted(std::string_view Table, int Record, bool Deleted);

    // Saves when something changed; true when it saved. Raises
    // FileActionError with the system's reason; the file is then as it was
    // and the session still holds the changes.
    bool Save();

  private:
    void RequireWritable() const;
    TableInfo RecordTable(std::string_view Table, int Record) const;

    Session session_;
    bool changed_ = false;
};

}  // namespace zebtable
