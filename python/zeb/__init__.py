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


def _update(table, frame):
    """Writes the cells of a DataFrame (indexed by record number, a column per
    field) that differ from the table, all or nothing; the number of cells
    that changed."""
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
