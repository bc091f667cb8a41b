"""A whole table as columns: lists, numpy arrays and pandas frames."""
import pytest

import zeb


def test_columns_as_lists_hold_every_record(crc):
    with zeb.open(crc, readonly=True) as db:
        log = db["LOG"]
        columns = log.columns()
        assert list(columns) == ["TIME", "EVNT", "VAL", "WHO", "NOTE"]
        assert all(len(values) == len(log) == 20000 for values in columns.values())
        assert columns["TIME"] == sorted(columns["TIME"])
        assert all(isinstance(v, float) for v in columns["VAL"][:100])
        assert min(columns["WHO"]) < 0
        assert db["EMPT"].columns() == {"A": [], "B": []}
        assert db["BARE"].columns() == {}


def test_columns_see_the_writes_of_the_block(crc):
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        unit[2]["HP"] = 12345
        assert unit.columns()["HP"][2] == 12345


def test_columns_as_numpy_arrays(crc):
    numpy = pytest.importorskip("numpy")
    with zeb.open(crc, readonly=True) as db:
        lists = db["UNIT"].columns()
        arrays = db["UNIT"].columns(numpy=True)
        assert arrays["HP"].dtype == numpy.uint32
        assert arrays["ATK"].dtype == numpy.int32
        assert arrays["SPD"].dtype == numpy.float32
        for field, values in lists.items():
            assert arrays[field].tolist() == values


def test_to_pandas_and_update(crc):
    pytest.importorskip("pandas")
    with zeb.open(crc) as db:
        unit = db["UNIT"]
        frame = unit.to_pandas()
        assert list(frame.columns) == unit.fields
        assert len(frame) == len(unit)
        frame.loc[3, "HP"] = 901
        frame.loc[5, "NAME"] = "Sage"
        assert unit.update(frame) == 2
        frame.loc[6, "LVL"] = 500
        with pytest.raises(ValueError, match="table UNIT, record 6, field LVL"):
            unit.update(frame)
    with zeb.open(crc, readonly=True) as db:
        assert db["UNIT"][3]["HP"] == 901
        assert db["UNIT"][5]["NAME"] == "Sage"
