#!/usr/bin/env python3
"""Reads an .xls workbook with xlrd, an independent reader, and prints its
sheets as JSON: [{"name": ..., "cells": [[text or number, ...], ...]}, ...],
a number cell as a JSON number, every other cell as its text."""
import json
import sys

import xlrd


def text_of(cell):
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ""
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return cell.value
    return str(cell.value)


def main():
    book = xlrd.open_workbook(sys.argv[1])
    sheets = []
    for sheet in book.sheets():
        cells = [[text_of(sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
        sheets.append({"name": sheet.name, "cells": cells})
    json.dump(sheets, sys.stdout)


if __name__ == "__main__":
    main()
