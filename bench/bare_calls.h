// The library calls of a table load and nothing else, in the load's order:
// the table's properties, every record's deleted state, the fields' layouts,
// and every value, a block of 512 records at a time, every field of the
// block. The floor that a load through the front-end layer is measured
// against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zebcore.h"

namespace zebbench {

// The first table of an open database and its fields' layouts, as a caller
// of the bare calls reads them before its values. Not copied: the records'
// name pointers point into it.
struct BareTable {
    struct Field {
        char Name[5];
        FieldLayout Layout;
    };
    explicit BareTable(int32_t Db) {
        ZEBTableGetProperties(Db, 0, &Properties);
        Fields.resize(static_cast<size_t>(Properties.FieldCount));
        for (int32_t f = 0; f < Properties.FieldCount; ++f) {
            Field &field = Fields[static_cast<size_t>(f)];
            field.Layout = {field.Name, 0, 0, 0};
            ZEBFieldGetLayout(Db, Name, f, &field.Layout);
        }
    }
    BareTable(const BareTable &) = delete;
    BareTable &operator=(const BareTable &) = delete;
    // The deleted state of every record, summed.
    int64_t DeletedCalls(int32_t Db) const {
        int64_t sum = 0;
        for (int32_t r = 0; r < Properties.RecordCount; ++r) sum += ZEBTableRecordDeleted(Db, Name, r);
        return sum;
    }

    char Name[5] = {};
    TableProperties Properties{Name, 0, 0, 0, 0, 0};
    std::vector<Field> Fields;
};

// Makes the calls on the first table of the open database Db; a sum of what
// they return, so that none is left out.
inline int64_t BareTableLoadCalls(int32_t Db) {
    const BareTable bare(Db);
    const char *table = bare.Name;
    const TableProperties &properties = bare.Properties;
    const std::vector<BareTable::Field> &fields = bare.Fields;
    int64_t sum = bare.DeletedCalls(Db);
    std::vector<char> buffer(65537);
    char *text = buffer.data();
    for (int32_t first = 0; first < properties.RecordCount; first += 512) {
        const int32_t end = std::min(first + 512, properties.RecordCount);
        for (const BareTable::Field &field : fields) {
            for (int32_t r = first; r < end; ++r) {
                switch (field.Layout.FieldType) {
                case ZEB_FT_STRING:
                    ZEBFieldGetValueAsString(Db, table, field.Name, r, &text);
                    sum += text[0];
                    break;
                case ZEB_FT_FLOAT:
                    sum += static_cast<int64_t>(ZEBFieldGetValueAsFloat(Db, table, field.Name, r));
                    break;
                default: sum += ZEBFieldGetValueAsInteger(Db, table, field.Name, r); break;
                }
            }
        }
    }
    return sum;
}

}  // namespace zebbench
