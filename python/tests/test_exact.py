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


# Float fields of three widths in one 12-byte record: F (32 bits at bit 0),
# H (16 bits at bit 32) and W (40 bits at bit 48); the record's last bit is
# its deleted bit.
FLOAT_FIELDS = [(4, 0, 32, "F"), (4, 32, 16, "H"), (4, 48, 40, "W")]
FLOAT_RECORD = 12
PATTERNS = {
    "+0": 0x00000000, "-0": 0x80000000, "NAN": 0x7FC00000, "payload NaN": 0x7FC00001,
    "negative NaN": 0xFFC00000, "signalling NaN": 0x7F800001, "full payload": 0xFFFFFFFF,
    "INF": 0x7F800000, "-INF": 0xFF800000, "FLT_MAX": 0x7F7FFFFF, "-FLT_MAX": 0xFF7FFFFF,
    "least subnormal": 0x00000001, "largest subnormal": 0x807FFFFF, "1.5": 0x3FC00000,
}


def widened(bits):
    """The double of a single's bits, a NaN's sign and payload moved to the
    top of the double's mantissa (struct would quiet a signalling NaN)."""
    if bits & 0x7F800000 == 0x7F800000 and bits & 0x7FFFFF:
        double = (bits >> 31) << 63 | 0x7FF << 52 | (bits & 0x7FFFFF) << 29
        return struct.unpack("<d", struct.pack("<Q", double))[0]
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def double_bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def float_records(path):
    """The records of the file's one table, read from the format alone."""
    with open(path, "rb") as source:
        data = source.read()
    header = 4 + 16 + 4
    record_size, = struct.unpack_from("<H", data, header + 8)
    count, = struct.unpack_from("<H", data, header + 16)
    fields, = struct.unpack_from("<H", data, header + 24)
    start = header + 28 + 16 * fields
    return [int.from_bytes(data[start + i * record_size:start + (i + 1) * record_size], "little") for i in range(count)]


def field_bits(record, name):
    _, offset, count, _ = next(f for f in FLOAT_FIELDS if f[3] == name)
    return record >> offset & ((1 << count) - 1)


@pytest.fixture
def floats(tmp_path):
    """One record per pattern, each in F; H and W hold patterns of their widths."""
    path = str(tmp_path / "floats.db")
    records = []
    for i, bits in enumerate(PATTERNS.values()):
        record = bits | (0x8000 + i) << 32 | (0xA500000000 | bits) << 48
        records.append(record.to_bytes(FLOAT_RECORD, "little"))
    sum_layout_file(path, FLOAT_FIELDS, FLOAT_RECORD, records)
    return path


def test_float_values_read_exactly_from_the_file(floats):
    with zeb.open(floats, readonly=True) as db:
        table = db["WIDE"]
        columns = table.columns()
        for record, (name, bits) in enumerate(PATTERNS.items()):
            expected = double_bits(widened(bits))
            assert double_bits(table[record]["F"]) == expected, name
            assert double_bits(columns["F"][record]) == expected, name
            # Fields of other widths: the single of their low 32 bits.
            assert double_bits(table[record]["H"]) == double_bits(widened(0x8000 + record)), name
            assert double_bits(table[record]["W"]) == expected, name
            assert double_bits(columns["W"][record]) == expected, name


def test_numpy_columns_keep_the_float_bits(floats):
    numpy = pytest.importorskip("numpy")
    with zeb.open(floats, readonly=True) as db:
        column = db["WIDE"].columns(numpy=True)["F"]
        assert column.dtype == numpy.float32
        assert [int(bits) for bits in column.view(numpy.uint32)] == list(PATTERNS.values())


def test_a_python_float_writes_the_single_its_bits_stand_for(floats):
    # Every pattern written over another one, so that each write changes the cell.
    patterns = list(PATTERNS.items())
    with zeb.open(floats) as db:
        table = db["WIDE"]
        for record, (name, bits) in enumerate(patterns):
            target = patterns[(record + 1) % len(patterns)][1]
            table[record]["F"] = widened(target)
            assert double_bits(table[record]["F"]) == double_bits(widened(target)), name
        # The same through set_cells.
        table.set_cells([(0, "F", -0.0), (1, "F", widened(0x7FC00123))])
    records = float_records(floats)
    for record, (name, _) in enumerate(patterns):
        expected = {0: 0x80000000, 1: 0x7FC00123}.get(record, patterns[(record + 1) % len(patterns)][1])
        assert field_bits(records[record], "F") == expected, name
        if widened(expected) == widened(expected):  # a number: as struct packs it
            assert struct.pack("<I", expected) == struct.pack("<f", widened(expected)), name


def test_a_double_becomes_the_nearest_single_or_is_refused(floats):
    third = 1 / 3
    with zeb.open(floats) as db:
        table = db["WIDE"]
        table[0]["F"] = third
        assert table[0]["F"] == struct.unpack("<f", struct.pack("<f", third))[0]
        # A NaN's payload below a single's mantissa is cut off, as a
        # processor's conversion does; a NaN with none left stays a NaN.
        table[1]["F"] = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000000001))[0]
        table[2]["F"] = struct.unpack("<d", struct.pack("<Q", 0xFFF0000000000001))[0]
        for too_large in (1e39, -3.5e38):
            with pytest.raises(ValueError):
                table[3]["F"] = too_large
    records = float_records(floats)
    assert field_bits(records[0], "F") == struct.unpack("<I", struct.pack("<f", third))[0]
    assert field_bits(records[1], "F") == 0x7FC00000
    assert field_bits(records[2], "F") == 0xFFC00000
    assert field_bits(records[3], "F") == PATTERNS["payload NaN"]


def test_fields_of_other_widths_take_what_their_bits_hold(floats):
    with zeb.open(floats) as db:
        table = db["WIDE"]
        table[0]["H"] = widened(0x1234)  # a subnormal whose pattern fits 16 bits
        with pytest.raises(ValueError):
            table[1]["H"] = 1.0  # 3F800000 needs 30 bits
        with pytest.raises(ValueError):
            table[1]["H"] = -0.0
        table[0]["W"] = -0.0  # the bits above the single's become 0
        table[1]["W"] = widened(0x7FC00001)
        assert double_bits(table[0]["W"]) == double_bits(-0.0)
        assert double_bits(table[1]["W"]) == double_bits(widened(0x7FC00001))
    records = float_records(floats)
    assert field_bits(records[0], "H") == 0x1234
    assert field_bits(records[1], "H") == 0x8001
    assert field_bits(records[0], "W") == 0x0080000000
    assert field_bits(records[1], "W") == 0x007FC00001


def test_plus_zero_and_the_plain_nan_replace_what_shares_their_grid_text(floats):
    with zeb.open(floats) as db:
        table = db["WIDE"]
        table[1]["F"] = 0.0  # over -0
        table[3]["F"] = float("nan")  # over 7FC00001
        table[4]["F"] = "NAN"  # typed text over a NaN keeps it
    records = float_records(floats)
    assert field_bits(records[1], "F") == 0
    assert field_bits(records[3], "F") == 0x7FC00000
    assert field_bits(records[4], "F") == PATTERNS["negative NaN"]
