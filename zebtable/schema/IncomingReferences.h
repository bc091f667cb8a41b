// The records that point at a table through the references of a schema:
// for each record of the table, the live records of other tables whose
// reference fields reach it. Read once when the table is shown, so that
// moving from record to record asks the library nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "schema/SchemaFile.h"

namespace zebtable {

class Session;
class TableCells;

struct ReferringCell {
    int Table = 0;  // list position of the referring table
    int Record = 0;
    int Field = 0;                     // list position of the reference field
    std::string TableName, FieldName;  // as shown
    bool operator==(const ReferringCell &) const = default;
};

class IncomingReferences {
  public:
    // The references of Schema whose target is Target (Target's cells as
    // read), from the tables of Database. References within Target itself
    // count too.
    IncomingReferences(const Session &Database, const SchemaFile &Schema, const TableCells &Target);

    bool Empty() const { return sources_.empty(); }
    // The cells that reach Record of the target (Target: its cells as shown
    // now, whose key values may have been edited since), in table, field
    // and record order; at most Limit of them.
    std::vector<ReferringCell> To(const TableCells &Target, int Record, size_t Limit = 1000) const;

  private:
    struct Source {
        int KeyField = -1;  // the target's field a value names; -1: its record number
        int Table = 0, Field = 0;
        std::string TableName, FieldName;
        std::unordered_map<int64_t, std::vector<int>> RecordsByValue;
    };
    std::vector<Source> sources_;
};

}  // namespace zebtable
