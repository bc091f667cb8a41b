"""Comparisons and three-way merges of database files."""
import pytest

import zeb


def test_diff_lists_the_changed_cells(crc, copy_of):
    other = copy_of(crc, "other.db")
    assert zeb.diff(crc, other) == []
    with zeb.open(other) as db:
        db["UNIT"][3]["HP"] = 900
        db["UNIT"].delete(0)
    found = zeb.diff(crc, other)
    assert {"kind": "deleted_changed", "table": "UNIT", "record": 0, "old": False, "new": True} in found
    changed = [d for d in found if d["kind"] == "cell_changed"]
    assert len(changed) == 1
    assert changed[0]["field"] == "HP" and changed[0]["record"] == 3 and changed[0]["new"] == "900"
    assert zeb.diff(crc, other, table="ITEM") == []


def test_diff_of_a_missing_file_raises(crc, demo):
    with pytest.raises(zeb.FileError):
        zeb.diff(crc, str(demo / "missing.db"))


def test_merge_lands_both_sides_and_refuses_a_conflict(crc, copy_of, demo):
    ours, theirs = copy_of(crc, "ours.db"), copy_of(crc, "theirs.db")
    with zeb.open(ours) as db:
        db["UNIT"][1]["HP"] = 111
        db["UNIT"][2]["HP"] = 222
    with zeb.open(theirs) as db:
        db["UNIT"][3]["HP"] = 333
        db["UNIT"][2]["HP"] = 999
    out = str(demo / "out.db")
    with pytest.raises(zeb.MergeConflict) as conflict:
        zeb.merge(crc, ours, theirs, out)
    assert "table UNIT, record 2, field HP" in str(conflict.value)
    assert conflict.value.conflicts[0]["theirs"] == "999"
    result = zeb.merge(crc, ours, theirs, out, prefer="theirs")
    assert result["written"]
    with zeb.open(out, readonly=True) as db:
        hp = db["UNIT"].columns()["HP"]
        assert (hp[1], hp[2], hp[3]) == (111, 999, 333)
    with pytest.raises(ValueError):
        zeb.merge(crc, ours, theirs, out, prefer="both")
