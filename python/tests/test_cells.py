"""Cells read as the grid shows them and written through the input rules."""
import struct

import pytest

import zeb


def test_tables_fields_and_values_as_python_numbers(crc):
    with zeb.open(crc, readonly=True) as db:
        assert db.tables == ["UNIT", "ITEM", "TEXT", "EMPT", "BARE", "LOG"]
        unit = db["UNIT"]
        assert len(unit) == 40
        assert unit.fields == ["NAME", "HP", "ATK", "SPD", "LVL", "FLAG", "ELIT"]
        record = unit[3]
        assert record["NAME"] == "Wyvern"
        assert isinstance(record["HP"], int) and isinstance(record["ATK"], int)
        assert record["ATK"] < 0
        assert isinstance(record["SPD"], float)
        item = db["ITEM"]
        assert item[7]["PRIC"] == 4294967295  # unsigned shown unsigned
        assert item[3]["WGT"] == struct.unpack("f", struct.pack("f", 1.1))[0]
        assert item[1]["DESC"] == "$536869656C6401"  # a control character: the $-hex form
        assert unit[-1]["NAME"] == unit[39]["NAME"]


def test_values_agree_with_the_columns(crc):
    with zeb.open(crc, readonly=True) as db:
        for name in ("UNIT", "ITEM", "TEXT"):
            table = db[name]
            columns = table.columns()
            assert list(columns) == table.fields
            for record in (0, 1, 3, 7, len(table) - 1):
                assert {f: columns[f][record] for f in columns} == table[record].to_dict()


def test_writes_are_checked_and_saved_once_on_leaving_the_block(crc):
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        unit[3]["HP"] = 900
        unit[3]["ATK"] = "$800"  # hex input: the 12-bit pattern of -2048
        unit[3]["NAME"] = "Ranger"
        unit[3]["SPD"] = 2.5
        assert unit[3]["HP"] == 900 and unit[3]["ATK"] == -2048
        assert db.changed
    with zeb.open(crc, readonly=True) as db:
        assert db["UNIT"][3].to_dict()["HP"] == 900
        assert db["UNIT"][3]["NAME"] == "Ranger"
        assert db["UNIT"][3]["SPD"] == 2.5
        assert db.check() == []


@pytest.mark.parametrize("field, value, reason", [
    ("HP", 70000, "out of range: the field holds 0 to 65535"),
    ("HP", -1, "out of range"),
    ("ATK", 3.5, "table UNIT, record 3, field ATK"),
    ("NAME", "far too long a name", "table UNIT, record 3, field NAME"),
    ("HP", "", "empty"),
])
def test_a_refusal_names_the_cell_and_the_reason(crc, field, value, reason):
    with open(crc, "rb") as f:
        before = f.read()
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        with pytest.raises(ValueError) as refused:
            unit[3][field] = value
        assert str(refused.value).startswith(f"table UNIT, record 3, field {field}: ")
        assert reason in str(refused.value)
        assert not db.changed
    with open(crc, "rb") as f:
        assert f.read() == before


def test_what_is_no_cell_value_is_a_type_error(crc):
    with zeb.open(crc) as db:
        with pytest.raises(TypeError):
            db["UNIT"][0]["HP"] = [1]


def test_missing_tables_fields_and_records(crc):
    with zeb.open(crc, readonly=True) as db:
        with pytest.raises(KeyError, match="no table NOPE"):
            db["NOPE"]
        assert "UNIT" in db and "NOPE" not in db
        with pytest.raises(KeyError, match="no field MP"):
            db["UNIT"][0]["MP"]
        with pytest.raises(IndexError):
            db["UNIT"][40]
        with pytest.raises(IndexError):
            db["UNIT"][-41]


def test_set_cells_is_all_or_nothing(crc):
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        hp = unit[0]["HP"]
        with pytest.raises(ValueError) as refused:
            unit.set_cells([(0, "HP", 5), (1, "LVL", 200), (2, "ELIT", 2)])
        assert "table UNIT, record 1, field LVL" in str(refused.value)
        assert "table UNIT, record 2, field ELIT" in str(refused.value)
        assert unit[0]["HP"] == hp
        assert unit.set_cells([(0, "HP", 5), (1, "HP", unit[1]["HP"])]) == 1


def test_what_a_script_gets_wrong_raises_the_documented_errors(crc):
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        with pytest.raises(KeyError, match="no field MP"):
            unit[0]["MP"] = 5
        with pytest.raises(KeyError, match="no field MP"):
            unit.set_cells([(0, "HP", 5), (0, "MP", 5)])
        with pytest.raises(UnicodeEncodeError, match="surrogates not allowed"):
            unit[0]["NAME"] = "a\ud800"
        for flag in (True, False):
            with pytest.raises(TypeError, match="not bool"):
                unit[0]["HP"] = flag
        with pytest.raises(zeb.Error, match="another action held the file open"):
            zeb.open(crc, readonly=True)
        assert not db.changed
