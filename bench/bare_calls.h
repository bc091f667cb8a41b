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

// Makes the calls on the first table of the open database Db; a sum of what
// they return, so that none is left out.
inline int64_t BareTableLoadCalls(int32_t Db) {
    char table[5] = {};
    TableProperties properties{table, 0, 0, 0, 0, 0};
    ZEBTableGetProperties(Db, 0, &properties);
    int64_t sum = 0;
    for (int32_t r = 0; r < properties.RecordCount; ++r) sum += ZEBTableRecordDeleted(Db, table, r);
    struct Field {
        char Name[5];
        FieldLayout Layout;
    };
    std::vector<Field> fields(static_cast<size_t>(properties.FieldCount));
    for (int32_t f = 0; f < properties.FieldCount; ++f) {
        Field &field = fields[static_cast<size_t>(f)];
        field.Layout = {field.Name, 0, 0, 0};
        ZEBFieldGetLayout(Db, table, f, &field.Layout);
    }
    std::vector<char> buffer(65537);
    char *text = buffer.data();
    for (int32_t first = 0; first < properties.RecordCount; first += 512) {
        const int32_t end = std::min(first + 512, properties.RecordCount);
        for (const Field &field : fields) {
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
