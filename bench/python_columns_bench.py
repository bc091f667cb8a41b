#!/usr/bin/env python3
"""unit.columns() on the 65,535 x 100 table beside the layer's own read of
its cells in the same process, by hand:

    cmake --build --preset default --target _zeb make_tool_bench_data
    PYTHONPATH=build/default/python python3 bench/python_columns_bench.py

The table is written by build/default/bench/make_tool_bench_data (wide.db)
into a temporary folder, or taken from the folder given as argument."""
import os
import subprocess
import sys
import tempfile
import time

import zeb

REPEATS = 5


def best_of(call):
    best = float("inf")
    for _ in range(REPEATS):
        start = time.perf_counter()
        result = call()
        took = time.perf_counter() - start
        # Freed outside the time, as the layer's read frees its cells.
        del result
        best = min(best, took)
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp(prefix="zeb-bench-")
    path = os.path.join(folder, "wide.db")
    if not os.path.exists(path):
        maker = os.path.join(root, "build", "default", "bench", "make_tool_bench_data")
        subprocess.run([maker, folder], check=True)
    with zeb.open(path, readonly=True) as db:
        name = db.tables[0]
    # One file is open once in a process: the layer's read opens its own.
    layer = zeb._zeb._layer_read_seconds(path, name, REPEATS)
    with zeb.open(path, readonly=True) as db:
        table = db[name]
        cells = len(table) * len(table.fields)
        lists = best_of(table.columns)
        print(f"{len(table)} records x {len(table.fields)} fields = {cells} cells, best of {REPEATS}")
        print(f"layer read (ReadTableCells)   {layer * 1000:8.1f} ms")
        print(f"columns() as lists            {lists * 1000:8.1f} ms   {lists / layer:4.2f}x")
        try:
            import numpy  # noqa: F401
        except ImportError:
            print("columns(numpy=True): numpy is not installed")
            return
        arrays = best_of(lambda: table.columns(numpy=True))
        print(f"columns(numpy=True)           {arrays * 1000:8.1f} ms   {arrays / layer:4.2f}x")


if __name__ == "__main__":
    main()
