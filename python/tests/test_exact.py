"""Integer fields of up to 64 bits and special floats, exactly, through the module."""
import struct

import pytest

import zeb


def sum_layout_file(path, fields, record_size, records):
    """A sum-layout database of one table WIDE, written from the format alone:
    fields as (type, bit offset, bit count, name), records as bytes."""
    header = struct.pack("<IIHHIHHHHHH", 0, 0, record_size, 0, 0, len(records), len(records), 0, 0xFFFF, len(fields), 0)
    descriptors = b"".join(struct.pack("<HHI4sI", t, 0, offset, name.encode(), count) for t, offset, count, name in fields)
    block = header + descriptors + b"".join(records)
    body = struct.pack("<4sIII", b"WIDE", 0, 0, len(block)) + b"\0\0\0\0" + block
    with open(path, "wb") as out:
        out.write(struct.pack("<I", sum(body) & 0xFFFFFFFF) + body)


@pytest.fixture
def wide(tmp_path):
    path = str(tmp_path / "wide.db")
    fields = [(2, 0, 64, "S64"), (3, 64, 64, "U64"), (2, 131, 40, "S40"), (4, 176, 32, "F")]
    record = bytearray(29)
    record[22:26] = struct.pack("<I", 0x80000000)  # F holds -0
    sum_layout_file(path, fields, 29, [bytes(record), bytes(29)])
    return path


def test_wide_integers_are_written_and_read_whole(wide):
    cases = {"S64": [-2**63, 2**63 - 1], "U64": [2**64 - 1, 2**63 + 1], "S40": [-2**39, 2**39 - 1]}
    with zeb.open(wide) as db:
        table = db["WIDE"]
        for field, values in cases.items():
            for record, value in enumerate(values):
                table[record][field] = value
        with pytest.raises(ValueError):
            table[0]["S40"] = 2**39
        with pytest.raises(ValueError):
            table[0]["U64"] = -1
    with zeb.open(wide, readonly=True) as db:
        table = db["WIDE"]
        for field, values in cases.items():
            assert [table[r][field] for r in range(2)] == values


def test_numpy_columns_of_wide_integers_keep_every_digit(wide):
    numpy = pytest.importorskip("numpy")
    with zeb.open(wide) as db:
        table = db["WIDE"]
        table[0]["S64"] = -2**63 + 1
        table[0]["U64"] = 2**64 - 3
        arrays = table.columns(numpy=True)
        assert arrays["S64"].dtype == numpy.int64
        assert arrays["U64"].dtype == numpy.uint64
        assert int(arrays["S64"][0]) == -2**63 + 1
        assert int(arrays["U64"][0]) == 2**64 - 3
        assert numpy.signbit(arrays["F"][0]) and arrays["F"][0] == 0


def test_a_float_cell_takes_the_texts_the_product_writes(wide):
    with zeb.open(wide) as db:
        table = db["WIDE"]
        table[1]["F"] = "3.40282346638529E38"
        assert table[1]["F"] == struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]
        for text in ("NAN", "INF", "-INF"):
            table[1]["F"] = text
        assert table[1]["F"] == float("-inf")
