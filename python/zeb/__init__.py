"""The game's database files for scripts and notebooks.

Cells read and written as the editor and zebtool do: the same texts, input
rules, refusals, locking and safe save.

    import zeb
    with zeb.open("demo-crc.db") as db:     # saved once on leaving the block
        unit = db["UNIT"]
        unit[3]["HP"] = 900                 # ValueError naming the cell when refused
"""

from ._zeb import (Database, Error, FileError, MergeConflict, Record, Table,
                   diff, merge, open)

__all__ = ["Database", "Error", "FileError", "MergeConflict", "Record", "Table",
           "diff", "merge", "open"]


def _to_pandas(table):
    """The table as a pandas DataFrame: a column per field, indexed by record number."""
    import pandas
    columns = table.columns()
    frame = pandas.DataFrame(columns, columns=list(columns))
    frame.index.name = "REC #"
    return frame


def _update(table, frame=None, *, set=None, where="", include_deleted=False):
    """Sets cells all or nothing; the number of cells that changed.

    table.update(set={"ATK": "ATK * 2"}, where="CLS == 3") sets each field to
    its expression (Lua, over the record's fields by name and REC, its
    number) in every live record the where expression picks (deleted ones
    too with include_deleted=True); every expression sees the record as it
    was. A result is checked as a typed value is: ValueError lists every
    refused record and writes nothing.

    table.update(frame) writes the cells of a DataFrame (indexed by record
    number, a column per field) that differ from the table."""
    if set is not None:
        if frame is not None:
            raise TypeError("update takes a DataFrame or set=, not both")
        return table._update_by_expression(set, where, include_deleted)
    if where or include_deleted:
        raise TypeError("where and include_deleted go with set=")
    current = table.columns()
    changes = []
    for field in frame.columns:
        if field not in current:
            raise KeyError(f"Table {table.name} has no field {field}.")
        held = current[field]
        for record, value in frame[field].items():
            record = int(record)
            if not 0 <= record < len(held) or held[record] != value:
                changes.append((record, field, value))
    return table.set_cells(changes)


Table.to_pandas = _to_pandas
Table.update = _update
